// How fast a large workbook converts to UTF-8, and how much memory the conversion takes.
//
//   ledgerline_bench                       the throughput benchmark on a generated ~50 MB file
//   ledgerline_bench generate MB PATH      writes a generated workbook of about MB megabytes
//   ledgerline_bench generate-rows MB PATH the same size in 10 sheets of 20 columns, each row
//                                          with a format record of its own (five formats)
//   ledgerline_bench convert PATH          converts it once; prints seconds, MB/s, peak memory
//   ledgerline_bench cells PATH            walks its cells once; prints the same
//   ledgerline_bench compare PATH ROUNDS   the text export and the cell walk alternately: CPU
//                                          time medians and ranges
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "filter_bench.h"
#include "format_records.h"
#include "sheetmill/records.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/record_stream.h"

namespace {

namespace fs = std::filesystem;
using fixtures::CellAddress;
using fixtures::Wk4Stream;
using namespace ledgerline_test;

constexpr int kRowsPerSheet = 16000;  // the copied blocks reach row 16383
constexpr int kBlockRows = 64;

// The formats of one 64-row block; every other block of the sheet copies it.
void FormatFirstBlock(Wk4Stream& stream, uint8_t sheet) {
  Attributes(stream, 1, {{1, 43}, {2, 14}});
  for (uint16_t row = 0; row < kBlockRows; ++row) {
    RowFormats(stream, sheet, row,
               {{Format(kGeneral, 0)},
                {Format(kFixed, 2)},
                {Format(kCurrency, 2), 0, uint16_t(1 + row % 2), 1},
                {Format(kSpecial, 2)},
                {Format(kPercent, 1)},
                {Format(kComma, 0)}});
  }
  CopiedBlock(stream, sheet, 1, uint8_t(kRowsPerSheet / kBlockRows), sheet, 0);
}

void AddRow(Wk4Stream& stream, uint8_t sheet, uint16_t row, uint32_t seed) {
  char label[32];
  std::snprintf(label, sizeof label, "Item %u of sheet %u", seed, sheet);
  stream.label(CellAddress{row, sheet, 0}, label);
  stream.number(CellAddress{row, sheet, 1}, seed * 0.37);
  stream.number(CellAddress{row, sheet, 2}, -1234.5 + seed % 5000);
  stream.number(CellAddress{row, sheet, 3}, 30000 + seed % 15000);
  stream.smallNumber(CellAddress{row, sheet, 4}, uint16_t((seed % 200) << 1));
  stream.formula(CellAddress{row, sheet, 5}, seed * 1000.25);
}

// The worksheet stream, ended, in a WK3 container with an empty formatting stream.
fixtures::Bytes InContainer(Wk4Stream& stream) {
  stream.eof();
  Wk4Stream formats;
  formats.bof().eof();
  return fixtures::BentoBuilder()
      .worksheet(fixtures::BentoBuilder::Worksheet::kWk3, stream.bytes())
      .formatStream(formats.bytes())
      .build();
}

fixtures::Bytes Workbook(size_t megabytes) {
  const size_t wanted = megabytes << 20;
  Wk4Stream stream;
  stream.bof(255);
  uint32_t seed = 1;
  for (uint8_t sheet = 0; stream.size() < wanted && sheet < 255; ++sheet) {
    stream.sheetName(sheet, "Sheet " + std::to_string(sheet));
    FormatFirstBlock(stream, sheet);
    for (uint16_t row = 0; row < kRowsPerSheet && stream.size() < wanted; ++row) {
      AddRow(stream, sheet, row, seed++);
    }
  }
  return InContainer(stream);
}

// Ten sheets of 20 number columns; every row carries the same five formats in its own record.
fixtures::Bytes RowFormattedWorkbook(size_t megabytes) {
  constexpr int kSheets = 10, kColumns = 20;
  const size_t perSheet = (megabytes << 20) / kSheets;
  Wk4Stream stream;
  stream.bof(kSheets - 1);
  uint32_t seed = 1;
  for (uint8_t sheet = 0; sheet < kSheets; ++sheet) {
    size_t sheetEnd = stream.size() + perSheet;
    for (uint16_t row = 0; row < 0xFFFF && stream.size() < sheetEnd; ++row) {
      RowFormats(stream, sheet, row,
                 {{Format(kFixed, 2), 0, 0, 0, 4},
                  {Format(kPercent, 1), 0, 0, 0, 4},
                  {Format(kComma, 0), 0, 0, 0, 4},
                  {Format(kScientific, 3), 0, 0, 0, 4},
                  {Format(kGeneral, 0), 0, 0, 0, 4}});
      for (uint8_t column = 0; column < kColumns; ++column)
        stream.number(CellAddress{row, sheet, column}, (seed++ % 100000) * 0.37);
    }
  }
  return InContainer(stream);
}

// UTF-8, quoted, the Western locale.
const filter_bench::BenchedFilter kLedgerline(filter_bench::Utf8Options(0x08),
                                              filter_bench::WesternLocale());

void BM_ConvertToUtf8(benchmark::State& state) {
  fs::path source =
      filter_bench::TemporaryDocument("ledgerline-bench-50mb.wk4", [] { return Workbook(50); });
  kLedgerline.measureConversion(state, source, fs::temp_directory_path() / "ledgerline-bench.txt");
}
BENCHMARK(BM_ConvertToUtf8)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "generate") == 0) {
    return filter_bench::WriteGenerated(Workbook(std::stoul(argv[2])), argv[3]);
  }
  if (argc == 4 && std::strcmp(argv[1], "generate-rows") == 0) {
    return filter_bench::WriteGenerated(RowFormattedWorkbook(std::stoul(argv[2])), argv[3]);
  }
  if (argc == 3 && std::strcmp(argv[1], "convert") == 0) {
    return kLedgerline.convertOnceAndReport(argv[2], false);
  }
  if (argc == 3 && std::strcmp(argv[1], "cells") == 0) {
    return kLedgerline.convertOnceAndReport(argv[2], true);
  }
  if (argc == 4 && std::strcmp(argv[1], "compare") == 0) {
    fs::path source = argv[2];
    return kLedgerline.compareCellsWithText(source, fs::path(source).replace_extension(".txt"),
                                            std::stoi(argv[3]));
  }
  return filter_bench::RunBenchmarks(argc, argv);
}
