/*
 * Maps between the program's languages, their setting names, message ids and skin archives, all
 * held in one table. The locale variables of the environment give a system language id, which is
 * weighed against the saved setting to choose a language. An id of 0 stands for a language that is
 * not known, and applying such a language leaves the messages as they are.
 */
#include "sheetmill/engine/ui_language.h"

#include <array>
#include <cstdlib>

#include "sheetmill/engine/messages.h"
#include "sheetmill/engine/text.h"

namespace sheetmill {
namespace {

struct LanguageRow {
  UiLanguage language;
  std::string_view settingName;
  int languageId;
  std::string_view skinArchive;
};

constexpr std::array kLanguages = {
    LanguageRow{UiLanguage::kSimplifiedChinese, "Chinese", kLanguageSimplifiedChinese,
                "VantorSkin+icon_cn.zip"},
    LanguageRow{UiLanguage::kEnglish, "English", kLanguageEnglish, "VantorSkin+icon_en.zip"},
    LanguageRow{UiLanguage::kJapanese, "Japanese", kLanguageJapanese, "VantorSkin+icon_jp.zip"},
};

// Locale name prefixes, most specific first: Chinese counts as Simplified only for the
// mainland locale.
struct LocalePrefix {
  std::string_view prefix;
  int languageId;
};

constexpr std::array kLocalePrefixes = {
    LocalePrefix{"zh_CN", kLanguageSimplifiedChinese},
    LocalePrefix{"ja", kLanguageJapanese},
    LocalePrefix{"en", kLanguageEnglish},
};

const LanguageRow* RowOf(UiLanguage language) {
  for (const auto& row : kLanguages) {
    if (row.language == language) return &row;
  }
  return nullptr;
}

}  // namespace

int LanguageIdOfLocale(std::string_view locale) {
  for (const auto& entry : kLocalePrefixes) {
    if (locale.substr(0, entry.prefix.size()) != entry.prefix) continue;
    // "en" must not match "enx"; the name goes on with "_", "." or "@", or ends.
    if (locale.size() == entry.prefix.size()) return entry.languageId;
    // The size check above keeps this index inside the name. With "en_US.UTF-8" the next character
    // is "_", which matches; "zh_TW" never gets here and ends as 0.
    char next = locale[entry.prefix.size()];
    if (next == '_' || next == '.' || next == '@' || next == '-') return entry.languageId;
  }
  return 0;
}

int SystemLanguageId() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // The first variable with a value decides, even when its locale is unknown: LC_ALL=fr_FR gives
    // 0 whatever LANG says.
    if (value && *value) return LanguageIdOfLocale(value);
  }
  return 0;
}

UiLanguageChoice ChooseUiLanguage(std::string_view setting, int systemLanguageId) {
  UiLanguageChoice choice;
  for (const auto& row : kLanguages) {
    if (EqualsIgnoringCase(setting, row.settingName)) choice = {row.language, row.skinArchive};
  }
  // Running second, this match overrides the setting: "Japanese" on a system with the English id
  // gives English. The setting counts only when the system id is in no row, and with neither the
  // choice keeps its defaults.
  for (const auto& row : kLanguages) {
    if (row.languageId == systemLanguageId) choice = {row.language, row.skinArchive};
  }
  return choice;
}

int LanguageIdOf(UiLanguage language) {
  const LanguageRow* row = RowOf(language);
  return row ? row->languageId : 0;
}

std::string_view SkinArchiveOf(UiLanguage language) {
  const LanguageRow* row = RowOf(language);
  return row ? row->skinArchive : std::string_view();
}

void ApplyUiLanguage(UiLanguage language) {
  if (int id = LanguageIdOf(language)) SetMessageLanguage(id);
}

}  // namespace sheetmill
