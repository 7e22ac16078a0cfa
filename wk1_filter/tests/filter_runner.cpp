/*
 * Runs the filter's exports for the tests by turning a CallSettings into the ExtractOptions and
 * LocaleInfo they take and handing both, with the document or its path, to run_. The settings are
 * converted anew for each call, so the calls of one runner share only run_, which is bound at
 * construction to the export table and the document name. The page calls take the page number by
 * reference, so the caller's variable can come back changed.
 */
#include "filter_runner.h"

#include <cstdio>

namespace tallyleaf_test {

namespace fs = std::filesystem;

ExtractOptions MakeOptions(const CallSettings& settings) {
  ExtractOptions options{};
  // snprintf ends the copy with a zero and cuts a name that is too long for the field, so it
  // cannot run past the array.
  std::snprintf(options.encodingName, sizeof options.encodingName, "%s", settings.encoding.c_str());
  options.flags = settings.flags;
  options.outputBudget = settings.budget;
  options.separator = settings.separator;
  return options;
}

LocaleInfo MakeLocale(const CallSettings& settings) {
  LocaleInfo locale{};
  locale.localeCode = settings.locale;
  return locale;
}

namespace {
// The entries are matched to the members of FilterExports by position, so their order must follow
// that type's declaration.
const fixtures::FilterExports kTallyleafExports = {
    GetTextWithErrCallback, GetPageTextWithErrCallback, GetTextStreamWithErrCallback,
    GetPageTextStreamWithErrCallback, GetProperty};
}  // namespace

FilterRunner::FilterRunner() : run_(kTallyleafExports, "doc.wk1") {}

TextResult FilterRunner::text(const Bytes& document, const CallSettings& settings) {
  return run_.text(document, MakeOptions(settings), MakeLocale(settings));
}

TextResult FilterRunner::textFile(const fs::path& source, const CallSettings& settings) {
  return run_.textFile(source, MakeOptions(settings), MakeLocale(settings));
}

TextResult FilterRunner::stream(const Bytes& document, const CallSettings& settings) {
  return run_.textStream(document, MakeOptions(settings), MakeLocale(settings));
}

TextResult FilterRunner::page(const Bytes& document, int& page, const CallSettings& settings) {
  return run_.page(document, page, MakeOptions(settings), MakeLocale(settings));
}

TextResult FilterRunner::pageFile(const fs::path& source, int& page, const CallSettings& settings) {
  return run_.pageFile(source, page, MakeOptions(settings), MakeLocale(settings));
}

TextResult FilterRunner::pageStream(const Bytes& document, int& page,
                                    const CallSettings& settings) {
  return run_.pageStream(document, page, MakeOptions(settings), MakeLocale(settings));
}

int FilterRunner::properties(const Bytes& document, DocProperties& properties,
                             const CallSettings& settings) {
  return run_.properties(document, properties, MakeOptions(settings), MakeLocale(settings));
}

}  // namespace tallyleaf_test
