// The measuring part of the Lotus filters' benchmark programs, shared: each program keeps its
// document generator, its options and its command line, and hands this loop its filter's
// export table.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "sheetmill/records.h"
#include "sheetmill_fixtures/byte_writer.h"
#include "sheetmill_fixtures/filter_exports_table.h"

namespace filter_bench {

// One filter with the options its benchmark converts with.
class BenchedFilter {
 public:
  BenchedFilter(const ExtractOptions& options, const LocaleInfo& locale,
                const fixtures::FilterExports& exports = fixtures::LinkedFilterExports());

  // The whole text into the target file.
  int convert(const std::filesystem::path& source, const std::filesystem::path& target) const;
  // Every cell of the document, counted and dropped.
  int walkCells(const std::filesystem::path& source) const;

  // The Google Benchmark loop: one conversion per iteration, the source's bytes per conversion.
  // The target is removed at the end.
  void measureConversion(benchmark::State& state, const std::filesystem::path& source,
                         const std::filesystem::path& target) const;
  // One conversion (or cell walk) of the file, beside it as .txt; prints the status, seconds,
  // MB/s, CPU time, output size and peak memory in one line.
  int convertOnceAndReport(const std::filesystem::path& source, bool cells) const;
  // The text export and the cell walk alternately: CPU time medians and ranges.
  int compareCellsWithText(const std::filesystem::path& source,
                           const std::filesystem::path& target, int rounds) const;

 private:
  ExtractOptions options_;
  LocaleInfo locale_;
  fixtures::FilterExports exports_;
};

// UTF-8 output with the given flags; the Western locale.
ExtractOptions Utf8Options(uint32_t flags);
LocaleInfo WesternLocale();

// A generated document in the temporary folder under the given name, written the first time
// it is asked for and kept for the rest of the run.
std::filesystem::path TemporaryDocument(const std::string& fileName,
                                        const std::function<fixtures::Bytes()>& generate);

// Writes a generated document and prints its size ("N bytes").
int WriteGenerated(const fixtures::Bytes& bytes, const std::filesystem::path& path);
// Writes a document, silently.
void WriteBytes(const std::filesystem::path& path, const fixtures::Bytes& bytes);

// The registered Google Benchmark runs, with their command-line flags.
int RunBenchmarks(int argc, char** argv);

}  // namespace filter_bench
