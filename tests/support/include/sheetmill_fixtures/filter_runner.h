// Runs a filter's exports on documents held in memory, as the application would: the bytes go
// to a source file in a folder of the test's own, the text comes back from the target file or
// from a registered stream.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "sheetmill/records.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/byte_writer.h"
#include "sheetmill_fixtures/filter_exports_table.h"

namespace fixtures {

// The settings the filters' tests vary, with the values most tests want: CSV-like quoted output
// in ISO-8859-1 for the Western locale, no output budget, the default separator.
struct CallSettings {
  uint32_t flags = 0x08;
  uint16_t locale = sheetmill::kLocaleWestern;
  std::string encoding = "ISO-8859-1";
  uint32_t budget = 0;
  uint16_t separator = 0;
};

ExtractOptions MakeOptions(const CallSettings& settings);
LocaleInfo MakeLocale(const CallSettings& settings);

// A folder of its own under the temporary directory, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::filesystem::path write(const std::string& name, const Bytes& bytes) const;
  std::filesystem::path path(const std::string& name) const { return root_ / name; }

 private:
  std::filesystem::path root_;
};

std::string ReadFile(const std::filesystem::path& path);

struct FilterOutput {
  int status = -1;
  bool targetExists = false;
  std::string text;  // the target's bytes, or what the stream received
};

// Each call comes in two forms: with the options and locale as the caller passes them, and with
// the settings above from which they are made.
class FilterRunner {
 public:
  // `sourceName`: the name the documents are written under ("doc.wk4", "in.123").
  explicit FilterRunner(std::string sourceName,
                        const FilterExports& exports = LinkedFilterExports());

  std::filesystem::path writeSource(const Bytes& document) const;
  std::filesystem::path targetPath() const { return folder_.path("out.txt"); }

  FilterOutput textFile(const std::filesystem::path& source, const ExtractOptions& options,
                        const LocaleInfo& locale) const;
  FilterOutput text(const Bytes& document, const ExtractOptions& options,
                    const LocaleInfo& locale) const;
  FilterOutput textStream(const Bytes& document, const ExtractOptions& options,
                          const LocaleInfo& locale) const;
  // page in, the page count out when it was 0.
  FilterOutput pageFile(const std::filesystem::path& source, int& page,
                        const ExtractOptions& options, const LocaleInfo& locale) const;
  FilterOutput page(const Bytes& document, int& page, const ExtractOptions& options,
                    const LocaleInfo& locale) const;
  FilterOutput pageStream(const Bytes& document, int& page, const ExtractOptions& options,
                          const LocaleInfo& locale) const;
  int propertiesFile(const std::filesystem::path& source, DocProperties& properties,
                     const ExtractOptions& options, const LocaleInfo& locale) const;
  int properties(const Bytes& document, DocProperties& properties, const ExtractOptions& options,
                 const LocaleInfo& locale) const;

  FilterOutput textFile(const std::filesystem::path& source,
                        const CallSettings& settings = {}) const;
  FilterOutput text(const Bytes& document, const CallSettings& settings = {}) const;
  FilterOutput textStream(const Bytes& document, const CallSettings& settings = {}) const;
  FilterOutput pageFile(const std::filesystem::path& source, int& page,
                        const CallSettings& settings = {}) const;
  FilterOutput page(const Bytes& document, int& page, const CallSettings& settings = {}) const;
  FilterOutput pageStream(const Bytes& document, int& page,
                          const CallSettings& settings = {}) const;
  int propertiesFile(const std::filesystem::path& source, DocProperties& properties,
                     const CallSettings& settings = {}) const;
  int properties(const Bytes& document, DocProperties& properties,
                 const CallSettings& settings = {}) const;

 private:
  FilterOutput collectTarget(int status) const;

  FilterExports exports_;
  std::string sourceName_;
  ScratchDir folder_;
};

// The names a filter's tests use unqualified, brought in with one using-directive.
namespace runner_terms {
using fixtures::Bytes;
using fixtures::CallSettings;
using fixtures::MakeLocale;
using fixtures::MakeOptions;
using TextResult = fixtures::FilterOutput;
}  // namespace runner_terms

}  // namespace fixtures
