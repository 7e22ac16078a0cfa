#include "cell_formats.h"

#include <cstring>

#include "context.h"
#include "record_reader.h"
#include "sheetmill/status.h"

namespace gridquill {
namespace {

using namespace sheetmill;

constexpr size_t kIdTableStep = 64;
constexpr uint8_t kOutsideBlock = 1;               // the depth a block returns to when it ends
constexpr uint8_t kSheetLevel = 2, kRowLevel = 4;  // columns between them
constexpr int kFileVersion97 = 33;                 // 16-bit run lengths

// Runs registered under an id while a block is read; FMTREF attaches them elsewhere.
class IdTable {
 public:
  ~IdTable() { MemFree(entries_); }

  bool add(uint16_t id) {
    if (count_ == capacity_) {
      size_t wanted = capacity_ + kIdTableStep;
      void* grown = entries_ ? MemRealloc(entries_, wanted * sizeof(Entry))
                             : MemAlloc(wanted * sizeof(Entry));
      if (!grown) return false;
      entries_ = static_cast<Entry*>(grown);
      capacity_ = wanted;
    }
    entries_[count_++] = Entry{nullptr, id};
    pending_ = true;
    return true;
  }
  // The run after an FMTID is stored under its id.
  void registerRun(FormatRun* run) {
    if (pending_) entries_[count_ - 1].run = run;
    pending_ = false;
  }
  // The first run with the id; an unknown id selects the first entry; none before any FMTID.
  FormatRun* find(uint16_t id) const {
    if (count_ == 0) return nullptr;
    for (size_t i = 0; i < count_; ++i) {
      if (entries_[i].id == id) return entries_[i].run;
    }
    return entries_[0].run;
  }

 private:
  struct Entry {
    FormatRun* run;
    uint16_t id;
  };
  Entry* entries_ = nullptr;
  size_t count_ = 0, capacity_ = 0;
  bool pending_ = false;
};

FormatRun* NewRun(FormatRuns& runs, uint32_t runLength) {
  auto* run = static_cast<FormatRun*>(MemAlloc(sizeof(FormatRun)));
  if (!run) return nullptr;
  std::memset(run, 0, sizeof *run);
  run->runLength = runLength;
  run->allocated = runs.allocated;
  runs.allocated = run;
  return run;
}

void FreeRuns(FormatRuns& runs) {
  for (FormatRun* run = runs.allocated; run;) {
    FormatRun* next = run->allocated;
    MemFree(run);
    run = next;
  }
  runs = FormatRuns{};
}

// The state of one block being read.
struct BlockReader {
  explicit BlockReader(FilterContext& blockContext) : context(blockContext) {}

  FilterContext& context;
  FormatRuns runs;
  IdTable ids;
  FormatRun* newest[3] = {};     // sheet, column, row level
  FormatRun* tail[3] = {};       // the last run of the list each level appends to
  FormatRun* lastEmpty[3] = {};  // the last run covering nothing since tail

  uint32_t runLength() const {
    return context.fileVersion == kFileVersion97 ? BodyU16(context, 0) : BodyU32(context, 0);
  }

  // A run that covers nothing stays out of the list lookups walk, so that no flood of them
  // can slow every lookup down; the runs after it still follow it, for references to it.
  void link(int level, FormatRun*& first, FormatRun* run) {
    if (lastEmpty[level]) lastEmpty[level]->next = run;
    if (run->runLength == 0) {
      lastEmpty[level] = run;
      return;
    }
    (tail[level] ? tail[level]->next : first) = run;
    tail[level] = run;
    lastEmpty[level] = nullptr;
  }

  // Appends a run at a level (0 sheets, 1 columns, 2 rows). A child list attached by
  // reference belongs to the run that built it, so nothing is appended to it.
  int append(int level) {
    FormatRun* parent = level == 0 ? nullptr : newest[level - 1];
    if (level > 0 && !parent) return kStatusInvalidLotusFile;
    FormatRun* run = NewRun(runs, runLength());
    if (!run) return kStatusNoMemory;
    ids.registerRun(run);
    if (!parent) {
      link(level, runs.first, run);
    } else if (!parent->shared) {
      link(level, parent->child, run);
    }
    newest[level] = run;
    for (int below = level + 1; below < 3; ++below) {
      newest[below] = tail[below] = lastEmpty[below] = nullptr;
    }
    return kStatusOk;
  }
};

int HandleSheetFormat(BlockReader& reader) {
  FilterContext& context = reader.context;
  FormatRun* newest = reader.newest[0];
  switch (context.recordType) {
    case kFmtRun:
      return context.depth == kSheetLevel ? reader.append(0) : kStatusInvalidLotusFile;
    case kFmtCode:
      if (!newest) return kStatusInvalidLotusFile;
      newest->code = BodyU32(context, 0);
      return kStatusOk;
    case kFmtId:
      return reader.ids.add(BodyU16(context, 0)) ? kStatusOk : kStatusNoMemory;
    case kFmtRef: {
      if (context.depth != kSheetLevel) return kStatusInvalidLotusFile;
      // A run that refers to another takes that run's format.
      FormatRun* referred = reader.ids.find(BodyU16(context, 0));
      if (newest && referred) newest->code = referred->code;
      return kStatusOk;
    }
    default:
      return kStatusOk;
  }
}

int HandleCellFormat(BlockReader& reader) {
  FilterContext& context = reader.context;
  int level = context.depth - kSheetLevel;  // 0 sheets, 1 columns, 2 rows
  bool knownLevel = context.depth >= kSheetLevel && context.depth <= kRowLevel;
  switch (context.recordType) {
    case kFmtRun:
      return knownLevel ? reader.append(level) : kStatusInvalidLotusFile;
    case kFmtCode:
      if (!reader.newest[2]) return kStatusInvalidLotusFile;
      reader.newest[2]->code = BodyU32(context, 0);
      return kStatusOk;
    case kFmtId:
      return reader.ids.add(BodyU16(context, 0)) ? kStatusOk : kStatusNoMemory;
    case kFmtRef: {
      if (!knownLevel) return kStatusInvalidLotusFile;
      FormatRun* referred = reader.ids.find(BodyU16(context, 0));
      FormatRun* newest = reader.newest[level];
      if (!newest || !referred) return kStatusOk;
      if (level == 2) {
        newest->code = referred->code;  // a row run has a format, not children
      } else {
        newest->child = referred;
        newest->shared = true;
        newest->cursor = nullptr;
      }
      return kStatusOk;
    }
    default:
      return kStatusOk;
  }
}

// Reads the nested block after the record that opened it; the block ends with the first
// record back at depth 1 after its deeper records (that record belongs to the block).
int ReadFormatBlock(FilterContext& context, FormatRuns& target, int (*handle)(BlockReader&)) {
  BlockReader reader(context);
  ResetLoopGuard(context);
  int status = NextRecord(context);
  bool wentDeeper = false;
  while (status == kStatusOk) {
    if (wentDeeper && context.depth == kOutsideBlock) break;
    if (context.depth > kOutsideBlock) wentDeeper = true;
    if (LoopGuardTrips(context)) {
      status = kStatusMaxLoopCount;
      break;
    }
    status = handle(reader);
    if (status == kStatusOk) status = NextRecord(context);
  }
  FreeRuns(target);  // a later block replaces an earlier one
  target = reader.runs;
  return status;
}

// The run of a list that covers the key, and where it starts.
FormatRun* FindRun(FormatRun* first, int64_t key, int64_t start, int64_t* runStart = nullptr) {
  int64_t sum = start;
  for (FormatRun* run = first; run; run = run->next) {
    sum += run->runLength;
    if (key < sum) {
      if (runStart) *runStart = sum - run->runLength;
      return run;
    }
  }
  return nullptr;
}

// Rows of a column come in growing order, so a lookup starts at the column's cursor; a row
// before the cursor (a list shared by several sheets) starts again from the first row run.
FormatRun* FindRowRun(FormatRun& column, int64_t row) {
  if (!column.cursor || row < column.cursorStart) {
    column.cursor = column.child;
    column.cursorStart = 0;
  }
  int64_t runStart = 0;
  FormatRun* run = FindRun(column.cursor, row, column.cursorStart, &runStart);
  if (run) {
    column.cursor = run;
    column.cursorStart = runStart;
  }
  return run;
}

}  // namespace

int ReadSheetFormats(FilterContext& context) {
  return ReadFormatBlock(context, context.formats.sheetDefaults, HandleSheetFormat);
}

int ReadCellFormats(FilterContext& context) {
  return ReadFormatBlock(context, context.formats.cells, HandleCellFormat);
}

uint32_t LookupCellFormat(FilterContext& context) {
  Log(context, "Det Cell Format\n");
  int64_t row = BodyU16(context, 0), sheet = context.body[2], column = context.body[3];
  const uint32_t kNone = 0xFFFFFFFF;
  uint32_t code = kNone;
  if (FormatRun* sheetRun = FindRun(context.formats.cells.first, sheet, 0)) {
    if (FormatRun* columnRun = FindRun(sheetRun->child, column, 0)) {
      if (FormatRun* rowRun = FindRowRun(*columnRun, row)) code = rowRun->code;
    }
  }
  if (code != 0 && code != 255 && code != kNone) return code;
  if (FormatRun* sheetDefault = FindRun(context.formats.sheetDefaults.first, sheet, 0)) {
    code = sheetDefault->code;
  }
  return code == kNone ? 0 : code;
}

void FreeFormatMap(FormatMap& map) {
  FreeRuns(map.sheetDefaults);
  FreeRuns(map.cells);
}

}  // namespace gridquill
