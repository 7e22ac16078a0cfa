// A source's cells into data files: the cell walk of the dispatcher drives a CSV/TSV book (one
// file per sheet), a JSON document or JSON lines. Like the text conversion, every file is
// written under no name of its own and takes its name only when the whole walk and every write
// succeeded, so that a damaged source or a full disk leaves nothing under the final names.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "json_cells.h"
#include "sheetmill/engine/file_conversion.h"

namespace sheetmill::cli {

enum class CellFormat { kCsv, kTsv, kJson, kJsonLines };

struct CellExportChoices {
  CellFormat format = CellFormat::kCsv;
  bool storedValues = false;       // the stored value instead of the displayed text (CSV, TSV)
  char separator = 0;              // CSV: another separator than ","; TSV is always tab
  std::string lineEnd = "\r\n";    // CSV, TSV
  std::string encoding = "UTF-8";  // CSV, TSV; JSON is always UTF-8
  bool bigEndian = true;
  bool byteOrderMark = false;
  std::string language = "English";
  int page = 0;  // 0: every sheet
};

// "csv", "tsv", "json", "jsonl".
std::string_view CellFormatExtension(CellFormat format);

// The file of one sheet of a book of several: "Book.csv" and "Q1/Q2" give "Book.Q1_Q2.csv".
std::filesystem::path SheetTargetOf(const std::filesystem::path& target, std::string_view safe);

// A sheet's name as part of a file name: the characters file systems refuse (and a leading
// dot) become "_"; an empty name becomes "Sheet<number>".
std::string SafeSheetName(std::string_view name, int sheet);

struct CellExportOutcome {
  FileResult result;
  std::filesystem::path shownTarget;  // the file, or "Book.*.csv" for a book of several sheets
};

// Walks the source into the target ("Book.csv", "Book.json"); an empty target writes to
// standard output, where nothing waits for the walk to end but a CSV book's sheets.
CellExportOutcome ExportCells(const CellExportChoices& choices, const std::filesystem::path& source,
                              const std::filesystem::path& target, const SourceFacts& facts,
                              const PublishChoices& publish);

// The options of a filter call that reads cells or properties: UTF-8, in the given language.
ExtractOptions Utf8Options(const std::string& language);

// What a JSON document says of its source: the name, the detected format, the properties.
SourceFacts FactsOf(const std::filesystem::path& source, const std::string& formatName,
                    const std::string& language);

}  // namespace sheetmill::cli
