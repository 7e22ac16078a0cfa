// The user-interface language: the number the windows keep (1 Simplified Chinese, 2 English,
// 3 Japanese, 0 none chosen), the skin archive that goes with it, and the language identifier
// the catalogue looks texts up by.
#pragma once

#include <string_view>

namespace sheetmill {

enum class UiLanguage : int { kNone = 0, kSimplifiedChinese = 1, kEnglish = 2, kJapanese = 3 };

struct UiLanguageChoice {
  UiLanguage language = UiLanguage::kNone;
  std::string_view skinArchive;  // empty: the skin folder is read directly
};

// The system's language from the locale environment (LC_ALL, LC_MESSAGES, LANG, the first that
// is set): ja → 1041, zh_CN → 2052, en → 1033; 0 for any other language.
int SystemLanguageId();
// The same from a locale name such as "ja_JP.UTF-8".
int LanguageIdOfLocale(std::string_view locale);

// Start-up's choice: the [LanguageVersion] setting ("Chinese", "English", "Japanese" in any
// case, "NO" when missing) first, then the system language, which wins whenever it is one of
// the three.
UiLanguageChoice ChooseUiLanguage(std::string_view setting, int systemLanguageId);

// The catalogue's identifier for a UI language number; 0 for kNone.
int LanguageIdOf(UiLanguage language);
std::string_view SkinArchiveOf(UiLanguage language);

// Sets the catalogue's language from the UI language when one is chosen (as the main window
// build, each worker thread at its start and the language dialog do).
void ApplyUiLanguage(UiLanguage language);

}  // namespace sheetmill
