// How fast a large WK1 worksheet converts to UTF-8, and how much memory the conversion takes.
//
//   tallyleaf_bench                          the throughput benchmark on a generated ~30 MB file
//   tallyleaf_bench generate MB PATH         writes a generated worksheet of about MB megabytes,
//                                            its cells stored row by row
//   tallyleaf_bench generate-columns MB PATH the same cells stored column by column, as 1-2-3
//                                            itself writes them
//   tallyleaf_bench convert PATH             converts it once; prints seconds, MB/s, peak memory
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "filter_bench.h"
#include "sheetmill/records.h"
#include "sheetmill_fixtures/record_stream.h"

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

// UTF-8, quoted, the Western locale.
const filter_bench::BenchedFilter kTallyleaf(filter_bench::Utf8Options(0x08),
                                             filter_bench::WesternLocale());

void BM_ConvertToUtf8(benchmark::State& state) {
  fs::path source = filter_bench::TemporaryDocument("tallyleaf-bench-30mb.wk1",
                                                    [] { return Worksheet(30, false); });
  kTallyleaf.measureConversion(state, source, fs::temp_directory_path() / "tallyleaf-bench.txt");
}
BENCHMARK(BM_ConvertToUtf8)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "generate") == 0) {
    return filter_bench::WriteGenerated(Worksheet(std::stoul(argv[2]), false), argv[3]);
  }
  if (argc == 4 && std::strcmp(argv[1], "generate-columns") == 0) {
    return filter_bench::WriteGenerated(Worksheet(std::stoul(argv[2]), true), argv[3]);
  }
  if (argc == 3 && std::strcmp(argv[1], "convert") == 0) {
    return kTallyleaf.convertOnceAndReport(argv[2], false);
  }
  return filter_bench::RunBenchmarks(argc, argv);
}
