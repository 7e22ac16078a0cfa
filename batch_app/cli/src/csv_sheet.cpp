#include "csv_sheet.h"

#include <algorithm>
#include <cstring>

namespace sheetmill::cli {
namespace {

constexpr size_t kWriteChunk = 64 * 1024;
constexpr size_t kSpoolBuffer = 256 * 1024;  // fewer, larger reads and writes of the spool

struct CellHeader {
  int32_t column;
  uint32_t length;
};

}  // namespace

// One pass over the text: find_first_of looks each character up in the list of four.
bool NeedsQuotes(std::string_view text, char separator) {
  for (char c : text) {
    if (c == separator || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

void AppendCsvField(std::string& record, std::string_view text, char separator) {
  if (!NeedsQuotes(text, separator)) {
    record.append(text);
    return;
  }
  record += '"';
  for (char c : text) {
    if (c == '"') record += '"';
    record += c;
  }
  record += '"';
}

std::string CsvField(std::string_view text, char separator) {
  std::string field;
  AppendCsvField(field, text, separator);
  return field;
}

CsvSheet::CsvSheet(char separator, std::string_view lineEnd)
    : separator_(separator), lineEnd_(lineEnd), spool_(std::tmpfile()) {
  spoolFailed_ = spool_ == nullptr || std::setvbuf(spool_, nullptr, _IOFBF, kSpoolBuffer) != 0;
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
  CellHeader header{column, uint32_t(text.size())};
  rowCells_.append(reinterpret_cast<const char*>(&header), sizeof header).append(text);
  return true;
}

// The gathered row, after the empty rows between it and the last one spooled: each row is the
// length of its cells, then the cells.
bool CsvSheet::SpoolRow() {
  uint32_t none = 0;
  for (; spooledRows_ < row_ && !spoolFailed_; ++spooledRows_)
    spoolFailed_ = std::fwrite(&none, sizeof none, 1, spool_) != 1;
  uint32_t length = uint32_t(rowCells_.size());
  spoolFailed_ = spoolFailed_ || std::fwrite(&length, sizeof length, 1, spool_) != 1 ||
                 std::fwrite(rowCells_.data(), 1, length, spool_) != length;
  rowCells_.clear();
  ++spooledRows_;
  return !spoolFailed_;
}

// One spooled row: its cells point into the payload.
bool CsvSheet::ReadRow(std::string& payload, Cells& cells) {
  cells.clear();
  uint32_t length = 0;
  if (std::fread(&length, sizeof length, 1, spool_) != 1) return false;
  payload.resize(length);
  if (length > 0 && std::fread(payload.data(), 1, length, spool_) != length) return false;
  for (size_t at = 0; at < payload.size();) {
    CellHeader header{};
    if (payload.size() - at < sizeof header) return false;
    std::memcpy(&header, payload.data() + at, sizeof header);
    at += sizeof header;
    if (payload.size() - at < header.length) return false;
    cells.emplace_back(header.column, std::string_view(payload).substr(at, header.length));
    at += header.length;
  }
  return true;
}

// The late cells of the row join it; they stay in the map until the row is written.
void CsvSheet::JoinLateCells(int row, Cells& cells) {
  for (auto it = late_.lower_bound({row, 0}); it != late_.end() && it->first.first == row; ++it)
    cells.emplace_back(it->first.second, it->second);
}

// The row as the file has it: its fields padded to the sheet's width, with its line end. An
// empty row of a one-column sheet is an empty quoted field, so that it still counts as a row.
void CsvSheet::AppendRecord(Cells& cells, std::string& out) const {
  if (cells.empty() && width_ == 1) {
    out.append("\"\"").append(lineEnd_);
    return;
  }
  auto byColumn = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(cells.begin(), cells.end(), byColumn))
    std::stable_sort(cells.begin(), cells.end(), byColumn);
  int separators = 0;  // a field's column is the number of separators before it
  for (size_t i = 0; i < cells.size(); ++i) {
    // A column given twice keeps its later text, as the sheet does.
    if (i + 1 < cells.size() && cells[i + 1].first == cells[i].first) continue;
    out.append(size_t(cells[i].first - separators), separator_);
    separators = cells[i].first;
    AppendCsvField(out, cells[i].second, separator_);
  }
  out.append(size_t(width_ - 1 - separators), separator_);
  out.append(lineEnd_);
}

bool CsvSheet::WriteTo(ByteOutput& output) {
  if (!rowCells_.empty() && !SpoolRow()) return false;
  if (spoolFailed_ || std::fflush(spool_) != 0 || std::fseek(spool_, 0, SEEK_SET) != 0)
    return false;
  std::string pending, payload;
  Cells cells;
  for (int row = 0; row < spooledRows_; ++row) {
    if (!ReadRow(payload, cells)) return false;
    JoinLateCells(row, cells);
    AppendRecord(cells, pending);
    if (pending.size() >= kWriteChunk) {
      if (!output.Write(pending)) return false;
      pending.clear();
    }
  }
  late_.clear();
  return output.Write(pending);
}

}  // namespace sheetmill::cli
