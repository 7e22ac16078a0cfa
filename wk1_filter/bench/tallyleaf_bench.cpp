// How fast a large WK1 worksheet converts to UTF-8, and how much memory the conversion takes.
//
//   tallyleaf_bench                          the throughput benchmark on a generated ~30 MB file
//   tallyleaf_bench generate MB PATH         writes a generated worksheet of about MB megabytes,
//                                            its cells stored row by row
//   tallyleaf_bench generate-columns MB PATH the same cells stored column by column, as 1-2-3
//                                            itself writes them
//   tallyleaf_bench convert PATH             converts it once; prints seconds, MB/s, peak memory
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "sheetmill/filter_exports.h"
#include "sheetmill/records.h"
#include "sheetmill_fixtures/record_stream.h"

SHEETMILL_DECLARE_FILTER_EXPORTS

namespace {

namespace fs = std::filesystem;
using fixtures::CellAddress;
using fixtures::Wk1Stream;

constexpr int kRows = 8192;  // a worksheet of these releases has no more
constexpr int kMostColumns = 256;
constexpr size_t kBytesPerCell = 19;  // about, over the mix below

// One cell of the mix: labels, integers, numbers in fixed, currency, percent, comma and date
// formats, and formulas.
void AddCell(Wk1Stream& stream, uint16_t row, uint8_t column) {
  uint32_t seed = uint32_t(row) * kMostColumns + column;
  CellAddress cell{row, 0, column};
  switch (column % 8) {
    case 0: {
      char label[24];
      std::snprintf(label, sizeof label, "Item %u", seed);
      stream.label(cell, label);
      break;
    }
    case 1:
      stream.integer(cell, int16_t(seed % 30000));
      break;
    case 2:
      stream.number(cell, seed * 0.37, 0x02);
      break;
    case 3:
      stream.number(cell, -1234.5 + seed % 5000, 0x22);
      break;
    case 4:
      stream.number(cell, (seed % 1000) / 997.0, 0x31);
      break;
    case 5:
      stream.number(cell, seed * 10.25, 0x40);
      break;
    case 6:
      stream.number(cell, 30000 + seed % 15000, 0x72);
      break;
    default:
      stream.formula(cell, seed * 1000.25);
  }
}

fixtures::Bytes Worksheet(size_t megabytes, bool byColumns) {
  int columns = int(std::min<size_t>(kMostColumns, (megabytes << 20) / kRows / kBytesPerCell + 1));
  Wk1Stream stream;
  stream.bof().window(0x71);
  for (int outer = 0; outer < (byColumns ? columns : kRows); ++outer) {
    for (int inner = 0; inner < (byColumns ? kRows : columns); ++inner) {
      int row = byColumns ? inner : outer, column = byColumns ? outer : inner;
      AddCell(stream, uint16_t(row), uint8_t(column));
    }
  }
  return stream.eof().bytes();
}

int Convert(const fs::path& source, const fs::path& target) {
  ExtractOptions options{};
  std::strcpy(options.encodingName, "UTF-8");
  options.flags = 0x08;
  LocaleInfo locale{};
  locale.localeCode = 1000;
  return GetTextWithErrCallback(source.c_str(), target.c_str(), &options, &locale, nullptr);
}

void Write(const fixtures::Bytes& bytes, const fs::path& path) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

fs::path GeneratedWorksheet() {
  static const fs::path path = [] {
    fs::path file = fs::temp_directory_path() / "tallyleaf-bench-30mb.wk1";
    Write(Worksheet(30, false), file);
    return file;
  }();
  return path;
}

void BM_ConvertToUtf8(benchmark::State& state) {
  fs::path source = GeneratedWorksheet();
  fs::path target = fs::temp_directory_path() / "tallyleaf-bench.txt";
  for (auto _ : state) {
    if (Convert(source, target) != 0) state.SkipWithError("conversion failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(source)));
  fs::remove(target);
}
BENCHMARK(BM_ConvertToUtf8)->Unit(benchmark::kMillisecond)->MinTime(3);

int Generate(size_t megabytes, const char* path, bool byColumns) {
  fixtures::Bytes bytes = Worksheet(megabytes, byColumns);
  Write(bytes, path);
  std::printf("%zu bytes\n", bytes.size());
  return 0;
}

int ConvertOnce(const char* path) {
  fs::path target = fs::path(path).replace_extension(".txt");
  auto start = std::chrono::steady_clock::now();
  int status = Convert(path, target);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  double megabytes = double(fs::file_size(path)) / (1 << 20);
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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "generate") == 0) {
    return Generate(std::stoul(argv[2]), argv[3], false);
  }
  if (argc == 4 && std::strcmp(argv[1], "generate-columns") == 0) {
    return Generate(std::stoul(argv[2]), argv[3], true);
  }
  if (argc == 3 && std::strcmp(argv[1], "convert") == 0) return ConvertOnce(argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
