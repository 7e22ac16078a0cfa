/*
 * Runs a filter's exported functions on a document and returns the status with the text it
 * produced. Documents given as bytes are first written to a scratch folder, because the exports
 * take a path; the File variants use an existing file directly. Output comes back either through a
 * target file, read and deleted by collectTarget(), or through a callback stream that appends to a
 * string. The overloads taking CallSettings convert them to options and a locale, then forward to
 * the overloads that do the work.
 */
#include "sheetmill_fixtures/filter_runner.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "sheetmill/hostlayer.h"

namespace fixtures {

namespace fs = std::filesystem;

// The process id separates test processes running side by side, and the atomic counter separates
// folders within one process.
ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  root_ = fs::temp_directory_path() /
          ("sheetmill-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::create_directories(root_);
}

// The error_code overload is used so that a file system failure does not throw out of the
// destructor.
ScratchDir::~ScratchDir() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

// An older file of the same name is replaced. The stream closes on return, so its buffered bytes
// are handed over before a filter opens the path.
fs::path ScratchDir::write(const std::string& name, const Bytes& bytes) const {
  fs::path file = root_ / name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return file;
}

ExtractOptions MakeOptions(const CallSettings& settings) {
  ExtractOptions options{};
  // snprintf always ends the name with a zero and cuts one that is too long for the field.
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

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string, which is why collectTarget() checks for
  // existence separately.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

namespace {

// Returns the full length to report that every byte was taken.
int AppendToString(void* context, const void* bytes, uint32_t length) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(bytes), length);
  return int(length);
}

// A stream registered for the length of one call, collecting what it receives.
template <typename Call>
FilterOutput CollectStream(Call call) {
  // The stream holds a pointer to output.text, so output must outlive the registration; it is
  // unregistered before the result is returned.
  FilterOutput output;
  int stream = StreamRegisterCallback(AppendToString, &output.text);
  output.status = call(stream);
  StreamUnregister(stream);
  return output;
}

}  // namespace

FilterRunner::FilterRunner(std::string sourceName, const FilterExports& exports)
    : exports_(exports), sourceName_(std::move(sourceName)) {}

// Every document of one runner goes to the same name, so each call replaces the source of the call
// before.
fs::path FilterRunner::writeSource(const Bytes& document) const {
  return folder_.write(sourceName_, document);
}

// The status is passed in already computed, so the export has finished before the target is looked
// at. Deleting the target keeps its text from being taken for the output of a later call that
// writes none. targetExists tells an empty file from no file.
FilterOutput FilterRunner::collectTarget(int status) const {
  FilterOutput output;
  output.status = status;
  output.targetExists = fs::exists(targetPath());
  if (output.targetExists) {
    output.text = ReadFile(targetPath());
    fs::remove(targetPath());
  }
  return output;
}

FilterOutput FilterRunner::textFile(const fs::path& source, const ExtractOptions& options,
                                    const LocaleInfo& locale) const {
  return collectTarget(
      exports_.text(source.c_str(), targetPath().c_str(), &options, &locale, nullptr));
}

FilterOutput FilterRunner::text(const Bytes& document, const ExtractOptions& options,
                                const LocaleInfo& locale) const {
  return textFile(writeSource(document), options, locale);
}

// No target file is involved here, so targetExists keeps its default value.
FilterOutput FilterRunner::textStream(const Bytes& document, const ExtractOptions& options,
                                      const LocaleInfo& locale) const {
  fs::path source = writeSource(document);
  return CollectStream([&](int stream) {
    return exports_.textStream(source.c_str(), stream, &options, &locale, nullptr);
  });
}

// The export receives the address of the caller's page variable, so whatever it stores there is
// visible to the caller after the call.
FilterOutput FilterRunner::pageFile(const fs::path& source, int& page,
                                    const ExtractOptions& options,
                                    const LocaleInfo& locale) const {
  return collectTarget(exports_.pageText(source.c_str(), targetPath().c_str(), &options, &page,
                                         &locale, nullptr));
}

FilterOutput FilterRunner::page(const Bytes& document, int& page, const ExtractOptions& options,
                                const LocaleInfo& locale) const {
  return pageFile(writeSource(document), page, options, locale);
}

// The lambda captures by reference, so the page variable it hands over is the caller's own.
// CollectStream() runs it at once, while source and the arguments are still alive.
FilterOutput FilterRunner::pageStream(const Bytes& document, int& page,
                                      const ExtractOptions& options,
                                      const LocaleInfo& locale) const {
  fs::path source = writeSource(document);
  return CollectStream([&](int stream) {
    return exports_.pageTextStream(source.c_str(), stream, &options, &page, &locale, nullptr);
  });
}

// Properties go straight into the caller's structure, so only the status is returned and neither
// target nor stream is used.
int FilterRunner::propertiesFile(const fs::path& source, DocProperties& properties,
                                 const ExtractOptions& options, const LocaleInfo& locale) const {
  return exports_.properties(source.c_str(), &options, &properties, &locale);
}

int FilterRunner::properties(const Bytes& document, DocProperties& properties,
                             const ExtractOptions& options, const LocaleInfo& locale) const {
  return propertiesFile(writeSource(document), properties, options, locale);
}

// The options and locale are temporaries that live until the forwarded call returns, long enough
// for the addresses passed to the export.
FilterOutput FilterRunner::textFile(const fs::path& source, const CallSettings& settings) const {
  return textFile(source, MakeOptions(settings), MakeLocale(settings));
}

FilterOutput FilterRunner::text(const Bytes& document, const CallSettings& settings) const {
  return text(document, MakeOptions(settings), MakeLocale(settings));
}

FilterOutput FilterRunner::textStream(const Bytes& document, const CallSettings& settings) const {
  return textStream(document, MakeOptions(settings), MakeLocale(settings));
}

FilterOutput FilterRunner::pageFile(const fs::path& source, int& page,
                                    const CallSettings& settings) const {
  return pageFile(source, page, MakeOptions(settings), MakeLocale(settings));
}

FilterOutput FilterRunner::page(const Bytes& document, int& page,
                                const CallSettings& settings) const {
  // The parameter page hides the method of that name, so this-> is needed to call it.
  return this->page(document, page, MakeOptions(settings), MakeLocale(settings));
}

FilterOutput FilterRunner::pageStream(const Bytes& document, int& page,
                                      const CallSettings& settings) const {
  return pageStream(document, page, MakeOptions(settings), MakeLocale(settings));
}

int FilterRunner::propertiesFile(const fs::path& source, DocProperties& properties,
                                 const CallSettings& settings) const {
  return propertiesFile(source, properties, MakeOptions(settings), MakeLocale(settings));
}

int FilterRunner::properties(const Bytes& document, DocProperties& properties,
                             const CallSettings& settings) const {
  // As in page(), the parameter properties hides the method, hence this->.
  return this->properties(document, properties, MakeOptions(settings), MakeLocale(settings));
}

}  // namespace fixtures
