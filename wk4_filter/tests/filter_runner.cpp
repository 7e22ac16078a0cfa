/*
 * Runs the filter's exports on documents held in memory and hands back the status with the text
 * produced. Each document is first written to a temporary folder that lives as long as the runner,
 * and the call settings are turned into the option and locale structures. File exports write to a
 * target path that is then read and deleted; stream exports append to the result through a
 * registered callback. Property calls have no text output and fill the caller's structure.
 */
#include "filter_runner.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "sheetmill/hostlayer.h"

namespace ledgerline_test {

namespace fs = std::filesystem;

ExtractOptions MakeOptions(const CallSettings& settings) {
  // Value-initialised, so fields not set below are zero. An encoding name too long for its array
  // is cut short but still terminated.
  ExtractOptions options{};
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

std::string Lines(std::initializer_list<std::string> lines) {
  std::string joined;
  for (const std::string& line : lines) {
    // Comparing addresses recognises the first element even when it is empty. Testing joined alone
    // would lose the breaks after leading empty lines: {"", "a"} must give "\r\na".
    if (!joined.empty() || &line != lines.begin()) joined += "\r\n";
    joined += line;
  }
  return joined;
}

FilterRunner::FilterRunner() {
  std::random_device random;
  // The random suffix keeps runners of parallel test processes in separate folders.
  folder_ = fs::temp_directory_path() / ("ledgerline-test-" + std::to_string(random()));
  fs::create_directories(folder_);
}

FilterRunner::~FilterRunner() {
  // The overload with an error code does not throw, as an exception leaving a destructor would end
  // the test process.
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

fs::path FilterRunner::writeSource(const Bytes& document, const std::string& name) {
  fs::path path = folder_ / name;
  // Truncation matters because calls reuse the same name, and a longer earlier document would
  // leave its tail. The file is closed on return, so its bytes are written out before an export
  // opens the path.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(document.data()), std::streamsize(document.size()));
  return path;
}

TextResult FilterRunner::collectTarget(int status) {
  TextResult result;
  result.status = status;
  result.targetExists = fs::exists(targetPath());
  if (result.targetExists) {
    std::ifstream in(targetPath(), std::ios::binary);
    result.text.assign(std::istreambuf_iterator<char>(in), {});
    // Removing the target makes targetExists speak for the latest call only; a leftover would make
    // a later refused document look as if it had produced output.
    fs::remove(targetPath());
  }
  return result;
}

TextResult FilterRunner::textFile(const fs::path& source, const CallSettings& settings) {
  ExtractOptions options = MakeOptions(settings);
  LocaleInfo locale = MakeLocale(settings);
  int status =
      GetTextWithErrCallback(source.c_str(), targetPath().c_str(), &options, &locale, nullptr);
  return collectTarget(status);
}

TextResult FilterRunner::text(const Bytes& document, const CallSettings& settings) {
  return textFile(writeSource(document), settings);
}

TextResult FilterRunner::pageFile(const fs::path& source, int& page, const CallSettings& settings) {
  ExtractOptions options = MakeOptions(settings);
  LocaleInfo locale = MakeLocale(settings);
  // The page number goes by address, so a change made by the export reaches the caller.
  int status = GetPageTextWithErrCallback(source.c_str(), targetPath().c_str(), &options, &page,
                                          &locale, nullptr);
  return collectTarget(status);
}

TextResult FilterRunner::page(const Bytes& document, int& page, const CallSettings& settings) {
  return pageFile(writeSource(document), page, settings);
}

namespace {
int Collect(void* context, const void* bytes, uint32_t length) {
  // The context is the string given at registration. Appending by length keeps zero bytes in the
  // text.
  static_cast<std::string*>(context)->append(static_cast<const char*>(bytes), length);
  return int(length);
}
}  // namespace

TextResult FilterRunner::stream(const Bytes& document, const CallSettings& settings) {
  fs::path source = writeSource(document);
  ExtractOptions options = MakeOptions(settings);
  LocaleInfo locale = MakeLocale(settings);
  TextResult result;
  // The callback holds the address of result.text, so the handle is released before result leaves
  // this function. No target file is involved, and targetExists keeps its initial value.
  int handle = StreamRegisterCallback(Collect, &result.text);
  result.status = GetTextStreamWithErrCallback(source.c_str(), handle, &options, &locale, nullptr);
  StreamUnregister(handle);
  return result;
}

TextResult FilterRunner::pageStream(const Bytes& document, int& page,
                                    const CallSettings& settings) {
  fs::path source = writeSource(document);
  ExtractOptions options = MakeOptions(settings);
  LocaleInfo locale = MakeLocale(settings);
  TextResult result;
  int handle = StreamRegisterCallback(Collect, &result.text);
  result.status =
      GetPageTextStreamWithErrCallback(source.c_str(), handle, &options, &page, &locale, nullptr);
  StreamUnregister(handle);
  return result;
}

int FilterRunner::propertiesFile(const fs::path& source, DocProperties& properties,
                                 const CallSettings& settings) {
  ExtractOptions options = MakeOptions(settings);
  LocaleInfo locale = MakeLocale(settings);
  return GetProperty(source.c_str(), &options, &properties, &locale);
}

int FilterRunner::properties(const Bytes& document, DocProperties& properties,
                             const CallSettings& settings) {
  return propertiesFile(writeSource(document), properties, settings);
}

}  // namespace ledgerline_test
