// Qt's own texts (the buttons of its boxes, its file and folder dialogs) in the windows'
// language, from the translations the system installs beside Qt.
#pragma once

#include "sheetmill/engine/ui_language.h"

namespace sheetmill::ui {

// Replaces Qt's texts with those of the language; English, or a language the system has no
// translations for, leaves Qt's own English. False when a translation was wanted but not found.
bool LoadQtTranslations(UiLanguage language);

}  // namespace sheetmill::ui
