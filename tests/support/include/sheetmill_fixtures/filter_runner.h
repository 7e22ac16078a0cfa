// Runs a filter's exports on documents held in memory, as the application would: the bytes go
// to a source file in a folder of the test's own, the text comes back from the target file or
// from a registered stream.
#pragma once

#include <filesystem>
#include <string>

#include "sheetmill/records.h"
#include "sheetmill_fixtures/byte_writer.h"

namespace fixtures {

// The five exports of one filter library.
struct FilterExports {
  int (*text)(const char*, const char*, const ExtractOptions*, const LocaleInfo*, ErrorCallback);
  int (*pageText)(const char*, const char*, const ExtractOptions*, int*, const LocaleInfo*,
                  ErrorCallback);
  int (*textStream)(const char*, int, const ExtractOptions*, const LocaleInfo*, ErrorCallback);
  int (*pageTextStream)(const char*, int, const ExtractOptions*, int*, const LocaleInfo*,
                        ErrorCallback);
  int (*properties)(const char*, const ExtractOptions*, DocProperties*, const LocaleInfo*);
};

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

class FilterRunner {
 public:
  // `sourceName`: the name the documents are written under ("doc.wk4", "in.123").
  FilterRunner(const FilterExports& exports, std::string sourceName);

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

 private:
  FilterOutput collectTarget(int status) const;

  FilterExports exports_;
  std::string sourceName_;
  ScratchDir folder_;
};

}  // namespace fixtures
