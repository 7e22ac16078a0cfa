#include "csv_sheet.h"

#include <algorithm>

namespace sheetmill::cli {
namespace {

constexpr size_t kWriteChunk = 64 * 1024;

struct CellHeader {
  int32_t column;
  uint32_t length;
};

}  // namespace

std::string CsvField(std::string_view text, char separator) {
  bool quote = text.find_first_of(std::string{separator, '"', '\r', '\n'}) != text.npos;
  if (!quote) return std::string(text);
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + '"';
}

CsvSheet::CsvSheet(char separator, std::string_view lineEnd)
    : separator_(separator), lineEnd_(lineEnd), spool_(std::tmpfile()) {
  spoolFailed_ = spool_ == nullptr;
}

CsvSheet::~CsvSheet() {
  if (spool_) std::fclose(spool_);
}

bool CsvSheet::Add(int row, int column, std::string_view text) {
  if (row < 0 || column < 0 || spoolFailed_) return false;
  width_ = std::max(width_, column + 1);
  if (row < row_) {
    late_[{row, column}] = std::string(text);
    return true;
  }
  if (row > row_ && row_ >= 0 && !SpoolRow()) return false;
  row_ = row;
  cells_.emplace_back(column, std::string(text));
  return true;
}

// The gathered row, after the empty rows between it and the last one spooled. A row is its
// cell count, then each cell's column, length and text.
bool CsvSheet::SpoolRow() {
  uint32_t none = 0;
  for (; spooledRows_ < row_ && !spoolFailed_; ++spooledRows_)
    spoolFailed_ = std::fwrite(&none, sizeof none, 1, spool_) != 1;
  uint32_t count = uint32_t(cells_.size());
  spoolFailed_ = spoolFailed_ || std::fwrite(&count, sizeof count, 1, spool_) != 1;
  for (const auto& [column, text] : cells_) {
    if (spoolFailed_) break;
    CellHeader header{column, uint32_t(text.size())};
    spoolFailed_ = std::fwrite(&header, sizeof header, 1, spool_) != 1 ||
                   std::fwrite(text.data(), 1, text.size(), spool_) != text.size();
  }
  cells_.clear();
  ++spooledRows_;
  return !spoolFailed_;
}

bool CsvSheet::ReadRow(Cells& cells) {
  cells.clear();
  uint32_t count = 0;
  if (std::fread(&count, sizeof count, 1, spool_) != 1) return false;
  for (uint32_t i = 0; i < count; ++i) {
    CellHeader header{};
    if (std::fread(&header, sizeof header, 1, spool_) != 1) return false;
    std::string text(header.length, '\0');
    if (header.length > 0 && std::fread(text.data(), 1, header.length, spool_) != header.length)
      return false;
    cells.emplace_back(header.column, std::move(text));
  }
  return true;
}

void CsvSheet::JoinLateCells(int row, Cells& cells) {
  auto it = late_.lower_bound({row, 0});
  for (; it != late_.end() && it->first.first == row; it = late_.erase(it))
    cells.emplace_back(it->first.second, std::move(it->second));
}

// The row as the file has it: its fields padded to the sheet's width, with its line end. An
// empty row of a one-column sheet is an empty quoted field, so that it still counts as a row.
std::string CsvSheet::Record(Cells& cells) const {
  if (cells.empty() && width_ == 1) return "\"\"" + lineEnd_;
  std::stable_sort(cells.begin(), cells.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string record;
  int separators = 0;  // a field's column is the number of separators before it
  for (size_t i = 0; i < cells.size(); ++i) {
    // A column given twice keeps its later text, as the sheet does.
    if (i + 1 < cells.size() && cells[i + 1].first == cells[i].first) continue;
    for (; separators < cells[i].first; ++separators)
      record += separator_;
    record += CsvField(cells[i].second, separator_);
  }
  record.append(size_t(width_ - 1 - separators), separator_);
  return record + lineEnd_;
}

bool CsvSheet::WriteTo(ByteOutput& output) {
  if (!cells_.empty() && !SpoolRow()) return false;
  if (spoolFailed_ || std::fflush(spool_) != 0 || std::fseek(spool_, 0, SEEK_SET) != 0)
    return false;
  std::string pending;
  Cells cells;
  for (int row = 0; row < spooledRows_; ++row) {
    if (!ReadRow(cells)) return false;
    JoinLateCells(row, cells);
    pending += Record(cells);
    if (pending.size() >= kWriteChunk) {
      if (!output.Write(pending)) return false;
      pending.clear();
    }
  }
  return output.Write(pending);
}

}  // namespace sheetmill::cli
