// Speed and memory of the text export on generated ".123" workbooks.
//
//   gridquill_bench                         Google Benchmark runs: throughput in bytes of input
//                                           per second, cells per second on long sheets
//   gridquill_bench --peak-memory           peak memory of a conversion of a 1 MB and a 50 MB
//                                           workbook, each measured in a process of its own
//   gridquill_bench --write FILE MEGABYTES  writes a workbook (for comparing other readers)
//   gridquill_bench --convert FILE [TEXT]   converts it once; keeps the text when TEXT is given
//   gridquill_bench --cells FILE            walks its cells once (for peak memory from outside)
//   gridquill_bench --compare FILE ROUNDS   the text export and the cell walk alternately: CPU
//                                           time medians and ranges
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "filter_bench.h"
#include "filter_runner.h"
#include "sheetmill_fixtures/bento.h"

namespace {

using namespace gridquill_test;
using filter_bench::WriteBytes;
using fixtures::Bytes;
namespace fs = std::filesystem;

constexpr int kColumns = 12;

// A workbook of about the given size: sheets of rows with labels, numbers and packed numbers,
// formatted by column runs as 1-2-3 writes them.
Bytes Workbook(size_t megabytes) {
  Lotus123Stream stream;
  stream.bof();
  const int rowsPerSheet = 60000;
  size_t wanted = megabytes << 20;
  int sheets = 1 + int(wanted / (size_t(rowsPerSheet) * kColumns * 15));
  for (int sheet = 0; sheet < sheets; ++sheet)
    stream.sheetName("Sheet" + std::to_string(sheet));
  FormatBlockWriter formats(stream, kCellFormats);
  formats.run(2, uint32_t(sheets));
  for (int column = 0; column < kColumns; ++column) {
    formats.run(3, 1).run(4, 65536).code(column % 3 == 1 ? 0x42 : 0x02);
  }
  formats.end();
  for (int sheet = 0; sheet < sheets && stream.size() < wanted; ++sheet) {
    for (int row = 0; row < rowsPerSheet && stream.size() < wanted; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        fixtures::CellAddress cell{uint16_t(row), uint8_t(sheet), uint8_t(column)};
        switch (column % 3) {
          case 0:
            stream.label(cell, "Item " + std::to_string(row * kColumns + column));
            break;
          case 1:
            stream.number(cell, row * 1.25 + column);
            break;
          default:
            stream.packedNumber(cell, uint32_t(row) << 6 | 0x12);
            break;
        }
      }
    }
  }
  stream.blockEnd(Lotus123Stream::kSheetDataId).eof();
  return fixtures::Lotus123File(stream.bytes());
}

// Long sheets whose every row has a format run of its own (a sheet holds 65536 rows; the
// second sheet shares the runs of the first).
Bytes LongSheet(int rows) {
  Lotus123Stream stream;
  stream.bof().sheetName("Long").sheetName("Longer");
  FormatBlockWriter formats(stream, kCellFormats);
  formats.run(2, 2).run(3, 1);
  for (int row = 0; row < std::min(rows, 65536); ++row) {
    formats.run(4, 1).code(row % 2 ? 0x02 : 0x31);
  }
  formats.end();
  for (int row = 0; row < rows; ++row) {
    stream.number(fixtures::CellAddress{uint16_t(row % 65536), uint8_t(row / 65536), 0}, row);
  }
  stream.eof();
  return fixtures::Lotus123File(stream.bytes());
}

// UTF-8, the default layout, the Western locale.
const filter_bench::BenchedFilter kGridquill(Options(), Locale());

void BM_ConvertToUtf8(benchmark::State& state) {
  ScratchDir dir;
  Bytes file = Workbook(size_t(state.range(0)));
  fs::path source = dir.path("book.123");
  WriteBytes(source, file);
  kGridquill.measureConversion(state, source, dir.path("book.txt"));
  state.counters["input_MB"] = double(file.size()) / (1 << 20);
}
BENCHMARK(BM_ConvertToUtf8)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

// Rows of one column walked in order: the cost per cell must not grow with the sheet.
void BM_RowByRowFormatLookups(benchmark::State& state) {
  ScratchDir dir;
  int rows = int(state.range(0));
  fs::path source = dir.path("long.123");
  WriteBytes(source, LongSheet(rows));
  fs::path target = dir.path("long.txt");
  for (auto _ : state) {
    if (kGridquill.convert(source, target) != 0) state.SkipWithError("conversion failed");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * rows);
}
BENCHMARK(BM_RowByRowFormatLookups)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Peak memory of one conversion, in a fresh process of its own.
long PeakKilobytes(const std::string& self, const std::string& source) {
  pid_t child = fork();
  if (child == 0) {
    execl(self.c_str(), self.c_str(), "--convert", source.c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

int ReportPeakMemory(const std::string& self) {
  ScratchDir dir;
  for (size_t megabytes : {1, 50}) {
    fs::path source = dir.path(std::to_string(megabytes) + ".123");
    WriteBytes(source, Workbook(megabytes));
    std::printf("%3zu MB workbook (%ju bytes): peak RSS %ld KiB\n", megabytes,
                std::uintmax_t(fs::file_size(source)), PeakKilobytes(self, source.string()));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--convert") == 0) {
    std::string target = argc == 4 ? argv[3] : std::string(argv[2]) + ".txt";
    int status = kGridquill.convert(argv[2], target);
    if (argc == 3) std::remove(target.c_str());
    return status;
  }
  if (argc == 3 && std::strcmp(argv[1], "--cells") == 0) return kGridquill.walkCells(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "--compare") == 0) {
    std::string source = argv[2];
    return kGridquill.compareCellsWithText(source, source + ".txt", std::stoi(argv[3]));
  }
  if (argc == 2 && std::strcmp(argv[1], "--peak-memory") == 0) {
    return ReportPeakMemory(fs::canonical("/proc/self/exe").string());
  }
  if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
    WriteBytes(argv[2], Workbook(std::stoul(argv[3])));
    return 0;
  }
  return filter_bench::RunBenchmarks(argc, argv);
}
