#include "csv_sheet.h"

#include <algorithm>
#include <cstring>

namespace sheetmill::cli {
namespace {

constexpr size_t kWriteChunk = 256 * 1024;
constexpr size_t kSpoolBuffer = 256 * 1024;  // fewer, larger reads and writes of the spool

bool NeedsQuotes(std::string_view text, char separator) {
  for (char c : text) {
    if (c == separator || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

// The fields of a row as this sheet wrote it, quoted ones whole: a field begins after a
// separator, and a quoted one ends at the quote that is not doubled.
void SplitFields(std::string_view text, char separator,
                 std::vector<std::pair<int, std::string_view>>& fields) {
  int column = 0;
  for (size_t at = 0;; ++column) {
    size_t end = at;
    if (end < text.size() && text[end] == '"') {
      for (++end; end < text.size(); ++end) {
        if (text[end] != '"') continue;
        if (end + 1 < text.size() && text[end + 1] == '"') {
          ++end;
        } else {
          ++end;
          break;
        }
      }
    }
    end = std::min(text.find(separator, end), text.size());
    fields.emplace_back(column, text.substr(at, end - at));
    if (end >= text.size()) return;
    at = end + 1;
  }
}

void AppendQuoted(std::string& record, std::string_view text) {
  record += '"';
  for (size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
    record.append(text.substr(0, quote + 1)).append(1, '"');  // the quote, doubled
    text.remove_prefix(quote + 1);
  }
  record.append(text).append(1, '"');
}

}  // namespace

void AppendCsvField(std::string& record, std::string_view text, char separator) {
  if (NeedsQuotes(text, separator)) {
    AppendQuoted(record, text);
  } else {
    record.append(text);
  }
}

std::string CsvField(std::string_view text, char separator) {
  std::string field;
  AppendCsvField(field, text, separator);
  return field;
}

CsvSheet::CsvSheet(char separator, std::string_view lineEnd)
    : separator_(separator), lineEnd_(lineEnd), spool_(std::tmpfile()) {
  // The spool is buffered here, not by the stream, so that a sheet the walk has left gives its
  // buffer back: a book may have hundreds of sheets, all spooled until the walk ends.
  spoolFailed_ = spool_ == nullptr || std::setvbuf(spool_, nullptr, _IONBF, 0) != 0;
  std::fill(std::begin(quoted_), std::end(quoted_), false);
  for (char c : {separator, '"', '\r', '\n'})
    quoted_[static_cast<unsigned char>(c)] = true;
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
  if (row > row_) {
    if (rowLast_ >= 0 && !SpoolRow()) return false;
    row_ = row;
  }
  if (rowOrdered_ && column > rowLast_) {
    int separators = column - std::max(rowLast_, 0);
    if (separators == 1) {
      rowText_ += separator_;  // the common case, without the general append's cost
    } else {
      rowText_.append(size_t(separators), separator_);
    }
    AppendField(rowText_, text);
  } else {
    TakeOutOfOrder(column, text);
  }
  rowLast_ = std::max(rowLast_, column);
  return true;
}

// The field as written: quoted and its quotes doubled when it holds what would split it.
void CsvSheet::AppendField(std::string& out, std::string_view text) const {
  for (char c : text) {
    if (quoted_[static_cast<unsigned char>(c)]) return AppendQuoted(out, text);
  }
  out.append(text);
}

// A cell that comes before a column of its row already taken: the row's fields so far are
// taken back from its text, and all are ordered when the row is complete.
void CsvSheet::TakeOutOfOrder(int column, std::string_view text) {
  if (rowOrdered_) {
    Fields fields;
    SplitFields(rowText_, separator_, fields);
    for (const auto& [at, field] : fields)
      unordered_.emplace_back(at, std::string(field));
    rowOrdered_ = false;
  }
  std::string field;
  AppendField(field, text);
  unordered_.emplace_back(column, std::move(field));
}

// The fields by column, each column once (a column given twice keeps its later text, as the
// sheet does), joined by as many separators as their columns lie apart.
void CsvSheet::JoinFields(Fields& fields, std::string& text) const {
  auto byColumn = [](const auto& a, const auto& b) { return a.first < b.first; };
  std::stable_sort(fields.begin(), fields.end(), byColumn);
  int separators = 0;  // a field's column is the number of separators before it
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i + 1 < fields.size() && fields[i + 1].first == fields[i].first) continue;
    text.append(size_t(fields[i].first - separators), separator_);
    separators = fields[i].first;
    text.append(fields[i].second);
  }
}

void CsvSheet::OrderRow() {
  Fields fields(unordered_.begin(), unordered_.end());
  rowText_.clear();
  JoinFields(fields, rowText_);
  unordered_.clear();
}

// The gathered row as it will be written, after its number and last column.
bool CsvSheet::SpoolRow() {
  if (!rowOrdered_) OrderRow();
  RowHeader header{row_, rowLast_, uint32_t(rowText_.size())};
  spoolPending_.append(reinterpret_cast<const char*>(&header), sizeof header).append(rowText_);
  if (spoolPending_.size() >= kSpoolBuffer) FlushSpool();
  rowText_.clear();
  rowLast_ = -1;
  rowOrdered_ = true;
  ++spooledRows_;
  return !spoolFailed_;
}

void CsvSheet::FlushSpool() {
  if (!spoolFailed_ && !spoolPending_.empty())
    spoolFailed_ = std::fwrite(spoolPending_.data(), 1, spoolPending_.size(), spool_) !=
                   spoolPending_.size();
  spoolPending_.clear();
}

void CsvSheet::Park() {
  FlushSpool();
  std::string().swap(spoolPending_);
}

// Reads `size` bytes of the spool through a buffer of its own; false at its end or on a fault.
bool CsvSheet::ReadSpool(char* to, size_t size) {
  while (size > 0) {
    if (readAt_ == readBuffer_.size()) {
      readBuffer_.resize(kSpoolBuffer);
      size_t got = std::fread(readBuffer_.data(), 1, kSpoolBuffer, spool_);
      readBuffer_.resize(got);
      readAt_ = 0;
      if (got == 0) return false;
    }
    size_t piece = std::min(size, readBuffer_.size() - readAt_);
    std::memcpy(to, readBuffer_.data() + readAt_, piece);
    readAt_ += piece, to += piece, size -= piece;
  }
  return true;
}

bool CsvSheet::ReadRow(RowHeader& header, std::string& text) {
  if (!ReadSpool(reinterpret_cast<char*>(&header), sizeof header)) return false;
  text.resize(header.length);
  return ReadSpool(text.data(), header.length);
}

// The late cells of the row join its fields.
void CsvSheet::JoinLateCells(int row, int& lastColumn, std::string& text) const {
  auto late = late_.lower_bound({row, 0});
  if (late == late_.end() || late->first.first != row) return;
  std::vector<std::pair<int, std::string>> written;
  for (; late != late_.end() && late->first.first == row; ++late) {
    written.emplace_back(late->first.second, CsvField(late->second, separator_));
    lastColumn = std::max(lastColumn, late->first.second);
  }
  Fields fields;
  if (!text.empty()) SplitFields(text, separator_, fields);
  for (const auto& [column, field] : written)
    fields.emplace_back(column, field);
  std::string joined;
  JoinFields(fields, joined);
  text.swap(joined);
}

// The row as the file has it: padded to the sheet's width, with its line end. An empty row of
// a one-column sheet is an empty quoted field, so that it still counts as a row.
void CsvSheet::AppendRecord(int lastColumn, std::string_view text, std::string& out) const {
  if (lastColumn < 0 && width_ == 1) {
    out.append("\"\"").append(lineEnd_);
    return;
  }
  out.append(text);
  out.append(size_t(width_ - 1 - std::max(lastColumn, 0)), separator_);
  out.append(lineEnd_);
}

bool CsvSheet::WriteTo(ByteOutput& output) {
  if (rowLast_ >= 0 && !SpoolRow()) return false;
  Park();
  if (spoolFailed_ || std::fseek(spool_, 0, SEEK_SET) != 0) return false;
  readBuffer_.clear();
  readAt_ = 0;
  int lastRow = row_;
  if (!late_.empty()) lastRow = std::max(lastRow, std::prev(late_.end())->first.first);
  std::string pending, spooled, text;
  RowHeader next{-1, -1, 0};
  int unread = spooledRows_;
  if (unread > 0 && (--unread, !ReadRow(next, spooled))) return false;
  for (int row = 0; row <= lastRow; ++row) {
    bool fromSpool = next.row == row;
    int lastColumn = fromSpool ? next.lastColumn : -1;
    std::string& rowText = fromSpool ? spooled : text;
    if (!fromSpool) rowText.clear();
    if (!late_.empty()) JoinLateCells(row, lastColumn, rowText);
    AppendRecord(lastColumn, rowText, pending);
    if (fromSpool && unread > 0 && (--unread, !ReadRow(next, spooled) || next.row <= row))
      return false;
    if (pending.size() >= kWriteChunk) {
      if (!output.Write(pending)) return false;
      pending.clear();
    }
  }
  late_.clear();
  std::string().swap(readBuffer_);
  return output.Write(pending);
}

}  // namespace sheetmill::cli
