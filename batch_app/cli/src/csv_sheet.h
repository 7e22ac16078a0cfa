// One sheet as CSV or TSV (RFC 4180): a field is quoted only when it holds the separator, a
// double quote, CR or LF, and a quote inside is doubled. The grid starts at A1, so that a
// cell's row and column in the file are its address on the sheet, and every row is as wide as
// the widest: programs that take the first row's width for the table's read every row whole.
//
// The rows are known only when the sheet has been walked, so they wait in an unnamed spool
// file (memory holds one row at a time) and are padded to the width on their way out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "byte_output.h"

namespace sheetmill::cli {

// The field as written between separators: quoted and its quotes doubled when it must be.
std::string CsvField(std::string_view text, char separator);

class CsvSheet {
 public:
  CsvSheet(char separator, std::string_view lineEnd);
  ~CsvSheet();
  CsvSheet(const CsvSheet&) = delete;
  CsvSheet& operator=(const CsvSheet&) = delete;

  // The cells come row after row; within a row in any order. False for a cell whose row has
  // been passed already, or when the spool cannot be written.
  bool Add(int row, int column, std::string_view text);
  bool Empty() const { return width_ == 0; }
  // Writes the whole grid; false when the spool or the output failed.
  bool WriteTo(ByteOutput& output);

 private:
  bool SpoolRow();
  bool Spool(uint32_t fields, std::string_view record);
  bool ReadRecord(std::string& record);

  char separator_;
  std::string lineEnd_;
  std::FILE* spool_ = nullptr;
  bool spoolFailed_ = false;
  int row_ = -1;          // the row being gathered; -1 before the first cell
  int spooledRows_ = 0;   // rows in the spool, from row 0
  uint32_t width_ = 0;    // the widest row's field count
  std::vector<std::pair<int, std::string>> cells_;  // the row being gathered: column, text
};

}  // namespace sheetmill::cli
