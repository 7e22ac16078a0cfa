/*
 * Measures one Lotus filter through its export table. BenchedFilter binds the options, locale and
 * exports once; convert and walkCells then make a single call each and return the filter's status,
 * and the measuring methods build on those two. The free functions supply options and generated
 * documents. The measuring methods remove their text output afterwards, while a document from
 * TemporaryDocument stays on disk.
 */
#include "filter_bench.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>

#include "sheetmill_fixtures/cells_versus_text.h"

namespace filter_bench {

namespace fs = std::filesystem;

BenchedFilter::BenchedFilter(const ExtractOptions& options, const LocaleInfo& locale,
                             const fixtures::FilterExports& exports)
    : options_(options), locale_(locale), exports_(exports) {}

int BenchedFilter::convert(const fs::path& source, const fs::path& target) const {
  return exports_.text(source.c_str(), target.c_str(), &options_, &locale_, nullptr);
}

int BenchedFilter::walkCells(const fs::path& source) const {
  size_t events = 0;
  // Page 0 walks the whole document; events is the callback's context, and its count is dropped
  // because callers need only the status.
  return exports_.cells(source.c_str(), &options_, 0, &locale_, fixtures::CountCellEvent, &events);
}

void BenchedFilter::measureConversion(benchmark::State& state, const fs::path& source,
                                      const fs::path& target) const {
  for (auto _ : state) {
    if (convert(source, target) != 0) state.SkipWithError("conversion failed");
  }
  // Ten iterations over a 3 MB source count as 30 MB, so the reported rate is in source bytes, not
  // output bytes.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(source)));
  fs::remove(target);
}

int BenchedFilter::convertOnceAndReport(const fs::path& source, bool cells) const {
  fs::path target = fs::path(source).replace_extension(".txt");
  auto start = std::chrono::steady_clock::now();
  int status = cells ? walkCells(source) : convert(source, target);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  double megabytes = double(fs::file_size(source)) / (1 << 20);
  // User plus system time of the whole process since it started, so work done before this call
  // counts too and the figure can exceed the elapsed seconds.
  double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  std::printf(
      "status %d, %.2f MB in %.3f s = %.1f MB/s (CPU %.3f s = %.1f MB/s), output %.1f MB, "
      "peak RSS %ld KB\n",
      status, megabytes, seconds, megabytes / seconds, cpu, megabytes / cpu,
      double(fs::exists(target) ? fs::file_size(target) : 0) / (1 << 20), usage.ru_maxrss);
  fs::remove(target);
  return status;
}

int BenchedFilter::compareCellsWithText(const fs::path& source, const fs::path& target,
                                        int rounds) const {
  int status = fixtures::CompareCellsWithText(
      source, rounds, [&] { return convert(source, target); }, [&] { return walkCells(source); });
  fs::remove(target);
  return status;
}

ExtractOptions Utf8Options(uint32_t flags) {
  ExtractOptions options{};
  // Bounded by the field's size and NUL-terminated; the braces above zero the remaining fields.
  std::snprintf(options.encodingName, sizeof options.encodingName, "UTF-8");
  options.flags = flags;
  return options;
}

LocaleInfo WesternLocale() {
  LocaleInfo locale{};
  locale.localeCode = sheetmill::kLocaleWestern;
  return locale;
}

void WriteBytes(const fs::path& path, const fixtures::Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

fs::path TemporaryDocument(const std::string& fileName,
                           const std::function<fixtures::Bytes()>& generate) {
  static std::map<std::string, fs::path> written;
  // emplace adds a name only once, so generate runs on the first request alone. The name is the
  // whole key: a different generator under a used name gets the earlier document. A file left by a
  // previous process is overwritten.
  auto [entry, added] = written.emplace(fileName, fs::temp_directory_path() / fileName);
  if (added) WriteBytes(entry->second, generate());
  return entry->second;
}

int WriteGenerated(const fixtures::Bytes& bytes, const fs::path& path) {
  WriteBytes(path, bytes);
  std::printf("%zu bytes\n", bytes.size());
  return 0;
}

int RunBenchmarks(int argc, char** argv) {
  // Takes the benchmark flags out of argv, so it has to come before the run that obeys them.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace filter_bench
