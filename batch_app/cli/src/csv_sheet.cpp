#include "csv_sheet.h"

#include <algorithm>

namespace sheetmill::cli {
namespace {

constexpr size_t kWriteChunk = 64 * 1024;

struct RecordHeader {
  uint32_t fields;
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
  if (row < row_ || row < 0 || column < 0 || spoolFailed_) return false;
  if (row > row_ && row_ >= 0 && !SpoolRow()) return false;
  row_ = row;
  cells_.emplace_back(column, std::string(text));
  width_ = std::max(width_, uint32_t(column) + 1);
  return true;
}

// The gathered row, after the empty rows between it and the last one spooled.
bool CsvSheet::SpoolRow() {
  for (; spooledRows_ < row_; ++spooledRows_) {
    if (!Spool(0, {})) return false;
  }
  std::stable_sort(cells_.begin(), cells_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string record;
  int separators = 0;  // a field's column is the number of separators before it
  for (size_t i = 0; i < cells_.size(); ++i) {
    // A column given twice keeps its last text: the later event is the one the sheet shows.
    if (i + 1 < cells_.size() && cells_[i + 1].first == cells_[i].first) continue;
    for (; separators < cells_[i].first; ++separators)
      record += separator_;
    record += CsvField(cells_[i].second, separator_);
  }
  cells_.clear();
  ++spooledRows_;
  return Spool(uint32_t(separators) + 1, record);
}

bool CsvSheet::Spool(uint32_t fields, std::string_view record) {
  RecordHeader header{fields, uint32_t(record.size())};
  spoolFailed_ = spoolFailed_ || std::fwrite(&header, sizeof header, 1, spool_) != 1 ||
                 (!record.empty() && std::fwrite(record.data(), 1, record.size(), spool_) !=
                                         record.size());
  return !spoolFailed_;
}

bool CsvSheet::WriteTo(ByteOutput& output) {
  if (!cells_.empty() && !SpoolRow()) return false;
  if (spoolFailed_ || std::fflush(spool_) != 0 || std::fseek(spool_, 0, SEEK_SET) != 0)
    return false;
  std::string pending, record;
  for (int row = 0; row < spooledRows_; ++row) {
    if (!ReadRecord(record)) return false;
    pending += record;
    if (pending.size() >= kWriteChunk) {
      if (!output.Write(pending)) return false;
      pending.clear();
    }
  }
  return output.Write(pending);
}

// One spooled record as the file has it: padded to the sheet's width, with its line end. An
// empty row of a one-column sheet is an empty quoted field, so that it still counts as a row.
bool CsvSheet::ReadRecord(std::string& record) {
  RecordHeader header{};
  if (std::fread(&header, sizeof header, 1, spool_) != 1) return false;
  record.resize(header.length);
  if (header.length > 0 && std::fread(record.data(), 1, header.length, spool_) != header.length)
    return false;
  if (header.fields == 0 && width_ == 1) {
    record = "\"\"";
  } else {
    uint32_t present = std::max<uint32_t>(header.fields, 1);
    record.append(width_ - std::min(present, width_), separator_);
  }
  record += lineEnd_;
  return true;
}

}  // namespace sheetmill::cli
