/*
 * Prepares the options and locale that tests pass to the exports and hands each conversion to a
 * newly made shared runner. The Run functions add nothing but the name in.123, so status and text
 * come back as the runner gives them. Nothing is kept between calls.
 */
#include "filter_runner.h"

#include <cstring>

namespace gridquill_test {

namespace fs = std::filesystem;

ExtractOptions Options(uint32_t flags, const char* encoding) {
  ExtractOptions options{};
  // The structure starts zeroed and the copy stops one byte short of the field, so a name that is
  // too long is cut but still ends in NUL.
  std::strncpy(options.encodingName, encoding, sizeof options.encodingName - 1);
  std::strncpy(options.languageName, "English", sizeof options.languageName - 1);
  options.flags = flags;
  return options;
}

LocaleInfo Locale(uint16_t code) {
  LocaleInfo locale{};
  locale.localeCode = code;
  return locale;
}

namespace {

fixtures::FilterRunner Runner() {
  return fixtures::FilterRunner("in.123");
}

}  // namespace

TextRun RunTextPath(const std::string& sourcePath, const ExtractOptions& options,
                    const LocaleInfo& locale) {
  return Runner().textFile(sourcePath, options, locale);
}

TextRun RunText(const fixtures::Bytes& file, const ExtractOptions& options,
                const LocaleInfo& locale) {
  return Runner().text(file, options, locale);
}

TextRun RunTextStream(const fixtures::Bytes& file, const ExtractOptions& options,
                      const LocaleInfo& locale) {
  return Runner().textStream(file, options, locale);
}

TextRun RunPage(const fixtures::Bytes& file, int& page, const ExtractOptions& options,
                const LocaleInfo& locale) {
  return Runner().page(file, page, options, locale);
}

TextRun RunPageStream(const fixtures::Bytes& file, int& page, const ExtractOptions& options,
                      const LocaleInfo& locale) {
  return Runner().pageStream(file, page, options, locale);
}

int RunProperties(const fixtures::Bytes& file, DocProperties& properties,
                  const ExtractOptions& options, const LocaleInfo& locale) {
  return Runner().properties(file, properties, options, locale);
}

}  // namespace gridquill_test
