// The record stream of WKS, WK1 and Symphony files: a BOF record, records of a u16 type, a u16
// body length and the body, and an EOF record. The file is read in fixed windows, so that
// memory stays the same whatever its size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sheetmill/commbase.h"

namespace tallyleaf {

// The bytes of a record kept for its reader: a formula's 15 leading bytes and its code of up
// to 2048 bytes, or a label of 240 characters; what lies beyond is skipped.
inline constexpr size_t kMaxRecordData = 2080;
inline constexpr size_t kWindowSize = 65536;
inline constexpr size_t kRecordHeaderSize = 4;

struct Record {
  uint16_t type = 0;
  uint16_t length = 0;                     // as stored
  size_t kept = 0;                         // bytes of the body held in data
  int64_t offset = 0;                      // of the header in the file
  uint8_t data[kMaxRecordData + 16] = {};  // zeros follow the body, so short records read 0
};

class RecordReader {
 public:
  RecordReader() = default;
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;
  ~RecordReader() { release(); }

  // The window; false when memory runs out.
  bool allocate();
  void release();

  // Reads on from `offset` of the file.
  void start(CbFile* file, int64_t offset);
  // The next record. 0; 3002 when the file ends inside the record or where a record should
  // begin (a stream ends with its EOF record); 25 when the file cannot be read.
  int next(Record& record) { return next(record, kMaxRecordData); }
  // The same, keeping at most `most` bytes of the body: for a pass that looks only at the
  // first bytes of each record.
  int next(Record& record, size_t most);
  // The record at `offset`, read directly, for walks that jump between places the first pass
  // found whole. 0, or 3002.
  int readAt(int64_t offset, Record& record);

 private:
  bool fill(size_t wanted);
  bool take(uint8_t* out, size_t count);
  bool skip(size_t count);

  CbFile* file_ = nullptr;
  uint8_t* window_ = nullptr;
  size_t begin_ = 0;  // the unread bytes of the window
  size_t end_ = 0;
  int64_t windowOffset_ = 0;  // the file offset of window_[0]
  bool readFailed_ = false;
};

// A cell record's address: u16 column at body byte 1, u16 row at byte 3.
struct CellKey {
  uint16_t row = 0;
  uint16_t column = 0;
  bool operator<(const CellKey& other) const {
    return row != other.row ? row < other.row : column < other.column;
  }
};

bool IsCellRecord(uint16_t type);
// A record type that WKS, WK1 and Symphony worksheets hold, BOF and EOF aside.
bool IsWorksheetRecord(uint16_t type);
CellKey KeyOf(const Record& record);

}  // namespace tallyleaf
