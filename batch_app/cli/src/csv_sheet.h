// One sheet as CSV or TSV (RFC 4180): a field is quoted only when it holds the separator, a
// double quote, CR or LF, and a quote inside is doubled. The grid starts at A1, so that a
// cell's row and column in the file are its address on the sheet, and every row is as wide as
// the widest: programs that take the first row's width for the table's read every row whole.
//
// The width is known only when the sheet has been walked, so the rows wait in an unnamed spool
// file (memory holds one row at a time) and are padded on their way out. Each row is quoted and
// joined as its cells come, and spooled as the finished text it will be, so that the way out
// only copies: the sheets have millions of cells. Cells come row after row as files store
// them; the rare cell of a row already passed waits in memory and joins its row on the way out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "byte_output.h"

namespace sheetmill::cli {

// The field as written between separators: quoted and its quotes doubled when it must be.
std::string CsvField(std::string_view text, char separator);
void AppendCsvField(std::string& record, std::string_view text, char separator);

class CsvSheet {
 public:
  CsvSheet(char separator, std::string_view lineEnd);
  ~CsvSheet();
  CsvSheet(const CsvSheet&) = delete;
  CsvSheet& operator=(const CsvSheet&) = delete;

  // A cell given twice keeps its later text. False when the spool cannot be written.
  bool Add(int row, int column, std::string_view text);
  bool Empty() const { return width_ == 0; }
  // The walk has left this sheet for another: its spooled rows go to the file and its buffer
  // is given back. It may still come back.
  void Park();
  // Writes the whole grid; false when the spool or the output failed.
  bool WriteTo(ByteOutput& output);

 private:
  using Fields = std::vector<std::pair<int, std::string_view>>;  // column, field as written
  struct RowHeader {
    int32_t row;
    int32_t lastColumn;
    uint32_t length;
  };

  void AppendField(std::string& out, std::string_view text) const;
  void TakeOutOfOrder(int column, std::string_view text);
  void OrderRow();
  bool SpoolRow();
  void FlushSpool();
  bool ReadSpool(char* to, size_t size);
  bool ReadRow(RowHeader& header, std::string& text);
  void JoinLateCells(int row, int& lastColumn, std::string& text) const;
  void AppendRecord(int lastColumn, std::string_view text, std::string& out) const;
  void JoinFields(Fields& fields, std::string& text) const;

  char separator_;
  std::string lineEnd_;
  bool quoted_[256];  // the characters that make a field quoted
  std::FILE* spool_ = nullptr;
  bool spoolFailed_ = false;
  std::string spoolPending_;  // rows on their way into the spool
  std::string readBuffer_;    // the spool on its way out, a block at a time
  size_t readAt_ = 0;
  int row_ = -1;     // the row being gathered; -1 before the first cell
  int spooledRows_ = 0;  // rows in the spool: those with cells, in order
  int width_ = 0;    // the widest row's field count
  // The row being gathered as it will be written, up to its last cell: while its cells come in
  // the order of their columns, its fields are joined at once; once one comes out of order,
  // they are collected (column, field as written) and ordered when the row is complete.
  std::string rowText_;
  std::vector<std::pair<int, std::string>> unordered_;
  int rowLast_ = -1;  // the column of the row's last field; -1 for none
  bool rowOrdered_ = true;
  std::map<std::pair<int, int>, std::string> late_;  // cells of rows passed: row, column
};

}  // namespace sheetmill::cli
