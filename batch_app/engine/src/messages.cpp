/*
 * Looks up messages by id in the current language and fills in their arguments. The language is
 * one atomic value shared by the whole program; LoadMessage reads it once per lookup, so a change
 * applies from the next text on. Ids above kStatusBase stand for status codes, so kStatusBase + 5
 * gives the text of status 5.
 */
#include "sheetmill/engine/messages.h"

#include <atomic>

#include "catalogue_texts.h"
#include "sheetmill/engine/text.h"
#include "sheetmill/engine/ui_language.h"
#include "sheetmill/status.h"

namespace sheetmill {
namespace {

std::atomic<int>& LanguageState() {
  static std::atomic<int> language{SystemLanguageId()};
  return language;
}

std::u16string_view InLanguage(const catalogue::Text& text, int language) {
  switch (language) {
    case kLanguageJapanese:
      return text.japanese;
    case kLanguageSimplifiedChinese:
      return text.chinese;
    default:
      return text.english;
  }
}

std::u16string StatusName(int code, int language) {
  std::string_view english = StatusText(code);
  if (english.empty()) return {};
  if (language == kLanguageJapanese || language == kLanguageSimplifiedChinese) {
    for (const auto& translation : catalogue::kStatusTranslations) {
      if (translation.code != code) continue;
      return std::u16string(language == kLanguageJapanese ? translation.japanese
                                                          : translation.chinese);
    }
  }
  // A code without a translation still gets its English text.
  return ToUtf16(english);
}

std::u16string Lookup(MessageId id, int language) {
  int number = int(id);
  if (number > int(MessageId::kStatusBase)) {
    return StatusName(number - int(MessageId::kStatusBase), language);
  }
  for (const auto& text : catalogue::kTexts) {
    if (text.id == id) return std::u16string(InLanguage(text, language));
  }
  return {};
}

// The text with %1, %2, ... replaced by the arguments in order.
template <typename Arguments>
std::string Substitute(const std::string& text, const Arguments& arguments) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    // "%2" gives 1, the second argument. "%0" gives -1, which wraps to a huge size_t and fails the
    // test below, so it stays as written; so does a number with no argument, or a % at the very
    // end.
    size_t number = i + 1 < text.size() ? size_t(text[i + 1] - '1') : arguments.size();
    if (text[i] == '%' && number < arguments.size()) {
      // The argument is copied without being scanned, so a % inside a file name is left alone.
      result.append(arguments.begin()[number]);
      ++i;
    } else {
      result.push_back(text[i]);
    }
  }
  return result;
}

}  // namespace

std::u16string LoadMessage(MessageId id, size_t max) {
  // max counts UTF-16 units, also for LoadMessageUtf8, which converts after the cut and can return
  // more bytes than max.
  std::u16string text = Lookup(id, MessageLanguage());
  if (text.size() > max) text.resize(max);
  return text;
}

std::string LoadMessageUtf8(MessageId id, size_t max) {
  return ToUtf8(LoadMessage(id, max));
}

std::string FormatMessageUtf8(MessageId id, std::initializer_list<std::string_view> arguments) {
  return Substitute(LoadMessageUtf8(id), arguments);
}

std::u16string TextOf(const CatalogueText& text) {
  if (text.empty()) return {};
  return ToUtf16(Substitute(LoadMessageUtf8(text.id), text.arguments));
}

bool HasStatusMessage(int status) {
  return !StatusText(status).empty();
}

int MessageLanguage() {
  return LanguageState().load();
}

void SetMessageLanguage(int languageId) {
  LanguageState().store(languageId);
}

}  // namespace sheetmill
