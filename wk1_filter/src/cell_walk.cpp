#include "cell_walk.h"

#include <algorithm>
#include <cstring>

#include "context.h"
#include "lotus_common/byte_reader.h"
#include "lotus_common/record_types.h"
#include "sheetmill/status.h"

namespace tallyleaf {

using sheetmill::kStatusEncrypted;
using sheetmill::kStatusInvalidLotusFile;
using sheetmill::kStatusNoMemory;
using sheetmill::kStatusOk;

namespace {

using namespace lotus::wk1;

bool IsReadableVersion(uint16_t version) {
  return version == kVersionWks || version == kVersionSymphony || version == kVersionWk1;
}

int ReadBof(FilterContext& context) {
  Record& record = context.record;
  int status = context.reader.next(record);
  if (status != kStatusOk) return status;
  if (record.type != kBof || record.length < 2) return kStatusInvalidLotusFile;
  context.survey.version = lotus::U16At(record.data);
  return IsReadableVersion(context.survey.version) ? kStatusOk : kStatusInvalidLotusFile;
}

// The format of the first window is what cells in the default format show: byte 4 of 1-2-3's
// WINDOW1 record, byte 20 of Symphony's WINDOW record.
void NoteWindow(Survey& survey, const Record& record) {
  constexpr size_t kWindow1Format = 4, kWindowFormat = 20;
  if (survey.windowSeen) return;
  if (record.type == kWindow1 && record.length > kWindow1Format) {
    survey.globalFormat = record.data[kWindow1Format];
  } else if (record.type == kWindow && record.length > kWindowFormat) {
    survey.globalFormat = record.data[kWindowFormat];
  } else {
    return;
  }
  survey.windowSeen = true;
}

void NoteRecordType(Survey& survey, uint16_t type) {
  if (IsWorksheetRecord(type)) {
    survey.worksheetRecordSeen = true;
  } else {
    survey.foreignRecordSeen = true;
  }
}

// A later release's stream under a damaged version word shows only records these formats do
// not hold; reading on would report an empty sheet. A stream of BOF and EOF alone is empty.
bool HoldsWorksheetRecords(const Survey& survey) {
  return survey.worksheetRecordSeen || !survey.foreignRecordSeen;
}

// A cell that sorts before the one before it opens a run.
void NoteCell(Survey& survey, const Record& record, CellKey& last) {
  CellKey key = KeyOf(record);
  if (survey.runCount == 0 || key < last) {
    if (survey.runCount == kMostRuns) {
      survey.inStreamOrder = true;
    } else {
      survey.runStart[survey.runCount++] = record.offset;
    }
  }
  last = key;
}

// The runs share one block for their windows on the file, so that a walk that jumps between
// a few hundred columns reads each stretch of the file once.
constexpr size_t kRunWindowsSize = 1 << 20;

// A run's view of the file: `size` bytes of the shared block, holding the file from `start`.
struct RunWindow {
  uint8_t* bytes = nullptr;
  size_t size = 0;
  int64_t start = 0;
  size_t filled = 0;

  bool holds(int64_t offset, size_t count) const {
    return offset >= start && offset + int64_t(count) <= start + int64_t(filled);
  }
};

// The first pass reads the bytes of a record up to the format of a Symphony window; the
// addresses of cells and the format of 1-2-3's window come before it.
constexpr size_t kSurveyedBytes = 21;

// A run's place in the merge: the offset of its next cell record, and that cell's address.
struct Cursor {
  int64_t at;
  int64_t end;
  CellKey key;
  int run;
  RunWindow window;
};

bool Refill(CbFile* file, RunWindow& window, int64_t offset) {
  window.start = offset;
  window.filled = 0;
  if (FileSeek(file, offset, 0) != 0) return false;
  window.filled = FileRead(window.bytes, 1, window.size, file);
  return true;
}

// The record at `offset` through the run's window; records larger than the window are read
// directly.
int ReadInRun(FilterContext& context, RunWindow& window, int64_t offset, Record& record) {
  if (!window.holds(offset, kRecordHeaderSize) && !Refill(context.call.source(), window, offset)) {
    return kStatusInvalidLotusFile;
  }
  if (!window.holds(offset, kRecordHeaderSize)) return context.reader.readAt(offset, record);
  const uint8_t* header = window.bytes + (offset - window.start);
  size_t length = lotus::U16At(header + 2);
  size_t kept = std::min(length, kMaxRecordData);
  if (!window.holds(offset, kRecordHeaderSize + kept)) {
    if (!Refill(context.call.source(), window, offset)) return kStatusInvalidLotusFile;
    if (!window.holds(offset, kRecordHeaderSize + kept)) {
      return context.reader.readAt(offset, record);
    }
    header = window.bytes;
  }
  record.offset = offset;
  record.type = lotus::U16At(header);
  record.length = uint16_t(length);
  record.kept = kept;
  std::memcpy(record.data, header + kRecordHeaderSize, kept);
  std::memset(record.data + kept, 0, 16);
  return kStatusOk;
}

// Later runs give way to earlier ones at the same address, so that the order is the file's.
bool ComesAfter(const Cursor& a, const Cursor& b) {
  if (a.key < b.key) return false;
  if (b.key < a.key) return true;
  return a.run > b.run;
}

// Moves the cursor to the next cell record at or after `from` within its run; false when the
// run holds no more.
bool Advance(FilterContext& context, Record& record, Cursor& cursor, int64_t from, int& status) {
  for (int64_t at = from; at < cursor.end;) {
    status = ReadInRun(context, cursor.window, at, record);
    if (status != kStatusOk) return false;
    if (IsCellRecord(record.type)) {
      cursor.at = at;
      cursor.key = KeyOf(record);
      return true;
    }
    at += int64_t(kRecordHeaderSize) + record.length;
  }
  return false;
}

int WalkInStreamOrder(FilterContext& context, CellVisitor& visitor) {
  Record& record = context.record;
  context.reader.start(context.call.source(), context.survey.runStart[0]);
  for (;;) {
    int status = context.reader.next(record);
    if (status != kStatusOk || record.type == kEof) return status;
    if (IsCellRecord(record.type)) {
      status = visitor.onCell(record);
      if (status != kStatusOk) return status;
    }
  }
}

// Pops the cell that comes first, hands it on and moves its run on to its next cell.
int MergeRuns(FilterContext& context, CellVisitor& visitor, uint8_t* windows) {
  const Survey& survey = context.survey;
  Record& record = context.record;
  Cursor cursors[kMostRuns];
  size_t windowSize = kRunWindowsSize / size_t(survey.runCount);
  int heapSize = 0;
  int status = kStatusOk;
  for (int run = 0; run < survey.runCount; ++run) {
    int64_t end = run + 1 < survey.runCount ? survey.runStart[run + 1] : survey.streamEnd;
    Cursor cursor{0, end, {}, run, RunWindow{windows + size_t(run) * windowSize, windowSize}};
    if (Advance(context, record, cursor, survey.runStart[run], status)) {
      cursors[heapSize++] = cursor;
    }
    if (status != kStatusOk) return status;
  }
  std::make_heap(cursors, cursors + heapSize, ComesAfter);
  while (heapSize > 0) {
    std::pop_heap(cursors, cursors + heapSize, ComesAfter);
    Cursor& cursor = cursors[heapSize - 1];
    status = ReadInRun(context, cursor.window, cursor.at, record);
    if (status == kStatusOk) status = visitor.onCell(record);
    if (status != kStatusOk) return status;
    int64_t next = cursor.at + int64_t(kRecordHeaderSize) + record.length;
    if (Advance(context, record, cursor, next, status)) {
      std::push_heap(cursors, cursors + heapSize, ComesAfter);
    } else {
      --heapSize;
    }
    if (status != kStatusOk) return status;
  }
  return kStatusOk;
}

}  // namespace

int SurveyRecords(FilterContext& context) {
  if (!context.reader.allocate()) return kStatusNoMemory;
  context.reader.start(context.call.source(), 0);
  int status = ReadBof(context);
  Survey& survey = context.survey;
  Record& record = context.record;
  CellKey last;
  while (status == kStatusOk) {
    status = context.reader.next(record, kSurveyedBytes);
    if (status != kStatusOk) break;
    if (record.type == kEof) {
      survey.streamEnd = record.offset;
      return HoldsWorksheetRecords(survey) ? kStatusOk : kStatusInvalidLotusFile;
    }
    if (record.type == kPassword) return kStatusEncrypted;
    NoteRecordType(survey, record.type);
    NoteWindow(survey, record);
    if (IsCellRecord(record.type)) NoteCell(survey, record, last);
  }
  return status;
}

int WalkCells(FilterContext& context, CellVisitor& visitor) {
  const Survey& survey = context.survey;
  if (survey.runCount == 0) return kStatusOk;
  if (survey.runCount == 1 || survey.inStreamOrder) return WalkInStreamOrder(context, visitor);
  auto* windows = static_cast<uint8_t*>(MemAlloc(kRunWindowsSize));
  if (!windows) return kStatusNoMemory;
  int status = MergeRuns(context, visitor, windows);
  MemFree(windows);
  return status;
}

}  // namespace tallyleaf
