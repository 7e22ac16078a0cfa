/*
 * Runs the filter's exports from start to finish for a test: the bytes go to a source file in a
 * scratch folder, the export is called on its path, and the status and output come back in a
 * TextRun. File exports write a target in such a folder, which Collect reads before the folder is
 * removed. Stream exports append to the result's text through a registered callback instead. The
 * page and property runners also pass the caller's variable on to the export, so its changes are
 * visible to the test.
 */
#include "support/filter_run.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "sheetmill/hostlayer.h"

namespace gridquill_test {

namespace fs = std::filesystem;

// Value-initialising the struct zeroes it, and copying at most size - 1 characters leaves the last
// byte of each name as its null, even when the name is too long.
ExtractOptions Options(uint32_t flags, const char* encoding) {
  ExtractOptions options{};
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

ScratchDir::ScratchDir() {
  // The process id keeps test processes running side by side apart, and the counter separates
  // folders within one process. It is atomic so that threads never draw the same number.
  static std::atomic<int> counter{0};
  std::ostringstream name;
  name << "gridquill-test-" << ::getpid() << "-" << counter++;
  root_ = fs::temp_directory_path() / name.str();
  fs::create_directories(root_);
}

ScratchDir::~ScratchDir() {
  // The error_code overload is used because an exception leaving a destructor would end the test
  // program.
  std::error_code error;
  fs::remove_all(root_, error);
}

fs::path ScratchDir::write(const std::string& name, const fixtures::Bytes& bytes) const {
  fs::path file = root_ / name;
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return file;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

namespace {

// A missing target is a valid result, for instance after a refused page, so it is recorded and not
// read.
TextRun Collect(int status, const fs::path& target) {
  TextRun run;
  run.status = status;
  run.targetExists = fs::exists(target);
  if (run.targetExists) run.text = ReadFile(target);
  return run;
}

// Appends by length, not up to a null, so the zero bytes of UTF-16 output survive.
int AppendToString(void* context, const void* bytes, uint32_t length) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(bytes), length);
  return static_cast<int>(length);
}

}  // namespace

// Takes a path so that a test can name a source of its own. The folder is new, so a target found
// afterwards was made by the export.
TextRun RunTextPath(const std::string& sourcePath, const ExtractOptions& options,
                    const LocaleInfo& locale) {
  ScratchDir dir;
  fs::path target = dir.path("out.txt");
  int status =
      GetTextWithErrCallback(sourcePath.c_str(), target.c_str(), &options, &locale, nullptr);
  return Collect(status, target);
}

TextRun RunText(const fixtures::Bytes& file, const ExtractOptions& options,
                const LocaleInfo& locale) {
  // This folder holds the source and must outlive the inner call, which makes a second folder for
  // the target.
  ScratchDir dir;
  fs::path source = dir.write("in.123", file);
  return RunTextPath(source.string(), options, locale);
}

TextRun RunTextStream(const fixtures::Bytes& file, const ExtractOptions& options,
                      const LocaleInfo& locale) {
  ScratchDir dir;
  fs::path source = dir.write("in.123", file);
  TextRun run;
  // The callback keeps a pointer to run.text, so run has to stay in place until the stream is
  // unregistered. No target file is involved, and targetExists stays false.
  int stream = StreamRegisterCallback(AppendToString, &run.text);
  run.status = GetTextStreamWithErrCallback(source.c_str(), stream, &options, &locale, nullptr);
  StreamUnregister(stream);
  return run;
}

// The export gets the address of the caller's page, so after the call it holds what the export
// wrote there, not necessarily the page asked for.
TextRun RunPage(const fixtures::Bytes& file, int& page, const ExtractOptions& options,
                const LocaleInfo& locale) {
  ScratchDir dir;
  fs::path source = dir.write("in.123", file);
  fs::path target = dir.path("page.txt");
  int status =
      GetPageTextWithErrCallback(source.c_str(), target.c_str(), &options, &page, &locale, nullptr);
  return Collect(status, target);
}

TextRun RunPageStream(const fixtures::Bytes& file, int& page, const ExtractOptions& options,
                      const LocaleInfo& locale) {
  ScratchDir dir;
  fs::path source = dir.write("in.123", file);
  TextRun run;
  int stream = StreamRegisterCallback(AppendToString, &run.text);
  run.status =
      GetPageTextStreamWithErrCallback(source.c_str(), stream, &options, &page, &locale, nullptr);
  StreamUnregister(stream);
  return run;
}

// The record is passed on without being cleared, so a test sees exactly what the export did to it.
int RunProperties(const fixtures::Bytes& file, DocProperties& properties,
                  const ExtractOptions& options, const LocaleInfo& locale) {
  ScratchDir dir;
  fs::path source = dir.write("in.123", file);
  return GetProperty(source.c_str(), &options, &properties, &locale);
}

}  // namespace gridquill_test
