/*
 * Collects a worksheet's format records as they are read and answers which format covers a cell.
 * Row runs and copied rows hang in one list per sheet, copied blocks and attribute tables in one
 * list each, all in record order, and the searches stop early by relying on that order being
 * ascending. A run's currency is settled when its record is added, so later attribute tables do
 * not change it. A lookup redirects sheet and row through copied blocks, then through copied rows,
 * and only then walks the runs. Lookups keep search positions between calls, which adding rows and
 * clearing must keep valid.
 */
#include "cell_formats.h"

#include <algorithm>
#include <cstring>

#include "currencies.h"
#include "context.h"
#include "lotus_common/byte_reader.h"
#include "sheetmill/commbase.h"
#include "sheetmill/records.h"
#include "sheetmill/status.h"

namespace ledgerline {

using sheetmill::kStatusMaxLoopCount;
using sheetmill::kStatusNoMemory;
using sheetmill::kStatusOk;

// The runs of one row, or of consecutive rows whose records gave the same runs: a sheet that
// formats every row alike keeps one node, not one per row.
struct RowFormats {
  RowFormats* next;
  uint16_t row;      // the first row
  uint16_t lastRow;  // the last row, the first one unless records of the next rows matched
  uint16_t count;
  // The entries lie directly behind the node in the same allocation, so they are freed with it and
  // the node must be allocated with room for them.
  FormatEntry* entries() { return reinterpret_cast<FormatEntry*>(this + 1); }
};

// A row that shows another row's formats. The list is linked both ways because a source row is
// looked up again among the entries before it. The 16-bit sourceSheet can exceed the 256 sheets,
// so it needs a range check before it indexes an array.
struct CopiedRow {
  CopiedRow* next;
  CopiedRow* previous;
  uint8_t sheet;
  uint16_t row;
  uint16_t sourceSheet;
  uint16_t sourceRow;
};

// Every block of the span maps to the one sourceBlock; the fields count blocks, not rows.
struct CopiedBlock {
  CopiedBlock* next;
  uint8_t sheet, firstBlock, blockCount, sourceSheet, sourceBlock;
};

inline constexpr size_t kMaxAttributes = 135;
inline constexpr size_t kAttributeEntrySize = 15;

// match[i] and currency[i] form a pair, and only the first `count` pairs are set.
struct AttributeTable {
  AttributeTable* next;
  uint16_t key;
  uint8_t count;
  uint8_t match[kMaxAttributes];
  uint8_t currency[kMaxAttributes];
};

// A zeroText that is set points behind this struct in the same allocation and must not be freed by
// itself.
struct SheetDefault {
  FormatEntry entry;
  char* zeroText;  // null when the sheet shows zeros as numbers
};

namespace {

constexpr int kRowsPerBlock = 64;

using lotus::U16At;

// One run as a format record stores it: 4 bytes, and a repeat count when bit 7 of the fourth
// is set. Returns the bytes used.
size_t ReadEntry(const uint8_t* bytes, size_t available, FormatEntry& entry) {
  entry.format = bytes[0];
  entry.attributes = bytes[1] & 0x03;
  // This read and the next overlap in bytes[2]; each drops its low six bits and leaves a 10-bit
  // number.
  entry.offsetNumber = uint16_t(U16At(bytes + 1) >> 6);
  entry.attributeNumber = uint16_t(U16At(bytes + 2) >> 6);
  entry.repeats = (bytes[3] & 0x80) != 0;
  // A count cut off by the end of the record becomes 0, which makes the run one column wide. The
  // size returned is still 5, so the caller's position passes the end and its loop stops.
  entry.repeatCount = entry.repeats && available > 4 ? bytes[4] : 0;
  return entry.repeats ? 5 : 4;
}

template <typename Node>
void Append(Node*& head, Node*& tail, Node* node) {
  node->next = nullptr;
  if (tail) {
    tail->next = node;
  } else {
    head = node;
  }
  tail = node;
}

template <typename Node>
void FreeList(Node*& head, Node*& tail) {
  for (Node* node = head; node;) {
    // The link has to be read before the node is freed.
    Node* next = node->next;
    MemFree(node);
    node = next;
  }
  head = tail = nullptr;
}

}  // namespace

uint8_t FormatLists::currencyOf(const FormatEntry& entry) const {
  // Both numbers are cut to their low eight bits, while a table's key keeps 16.
  uint8_t key = uint8_t(entry.attributeNumber), match = uint8_t(entry.offsetNumber);
  for (const AttributeTable* table = attributesHead_; table; table = table->next) {
    // Relies on ascending keys. Several tables may share a key: when one has no match, the search
    // goes on to the next.
    if (table->key > key) break;
    if (table->key != key) continue;
    for (size_t i = 0; i < table->count; ++i) {
      if (table->match[i] != match) continue;
      uint8_t index = table->currency[i];
      return index == 0 || index > kCurrencyCount ? kDefaultCurrency : index;
    }
  }
  return kDefaultCurrency;
}

// The runs of a row record; at most `room` - 1 of them, as a record of `length` bytes holds.
uint16_t FormatLists::readRuns(const uint8_t* data, uint16_t length, FormatEntry* runs,
                               size_t room) const {
  uint16_t count = 0;
  // Runs start after the 4-byte header, and a rest shorter than 4 bytes is ignored. With a length
  // of 12, room is 3 and at most two runs are read.
  for (size_t at = 4; at + 4 <= length && count + 1u < room;) {
    FormatEntry& entry = runs[count++];
    entry = FormatEntry{};
    at += ReadEntry(data + at, length - at, entry);
    entry.currency = currencyOf(entry);
  }
  return count;
}

// The record of the row after the last node's rows, with the same runs, extends that node;
// rows that have several records keep one node per record.
bool FormatLists::extendLastRows(uint8_t sheet, uint16_t row, const FormatEntry* runs,
                                 uint16_t count) {
  RowList& list = rows_[sheet];
  RowFormats* last = list.tail;
  // The sum is computed as int, so a last row of 65535 gives 65536 and matches no row instead of
  // wrapping to 0.
  if (!last || !list.tailAlone || last->lastRow + 1 != row || last->count != count) return false;
  // The comparison includes the resolved currency, so equal record bytes stay apart when an
  // attribute table read in between changed their currency.
  if (!std::equal(runs, runs + count, last->entries())) return false;
  last->lastRow = row;
  if (list.lastBelow == last) list.lastBelow = nullptr;  // it no longer lies wholly above
  return true;
}

int FormatLists::addRowFormats(const uint8_t* data, uint16_t length, const lotus::CallLog& log) {
  uint8_t sheet = data[0];
  uint16_t row = U16At(data + 2);
  // Counts one entry per 4 bytes plus a spare. Runs with a repeat count take 5 bytes, so the node
  // may hold more room than it uses.
  size_t room = length >= 4 ? (length - 4) / 4 + 1 : 1;
  FormatEntry runs[(kMaxRecordData - 4) / 4 + 1];
  uint16_t count = readRuns(data, length, runs, std::min(room, std::size(runs)));
  log.value(",Sheet: %i", sheet);
  log.value(",Row: %i", row);
  if (extendLastRows(sheet, row, runs, count)) return kStatusOk;
  size_t bytes = sizeof(RowFormats) + room * sizeof(FormatEntry);
  auto* node = static_cast<RowFormats*>(MemAlloc(bytes));
  if (!node) return kStatusNoMemory;
  log.allocated("\nlpFrmt", bytes);
  node->row = node->lastRow = row;
  node->count = count;
  std::copy(runs, runs + count, node->entries());
  RowList& list = rows_[sheet];
  // Must be worked out before Append, which makes the new node the tail.
  list.tailAlone = !list.tail || list.tail->lastRow < row;
  Append(list.head, list.tail, node);
  return kStatusOk;
}

int FormatLists::addSheetDefault(const uint8_t* data, uint16_t length, const lotus::CallLog& log) {
  uint8_t sheet = data[0];
  bool announcesZeroText = U16At(data + 10) != 0;
  // The text starts at byte 12 and the record's last byte is left out: a length of 20 gives 7
  // characters, bytes 12 to 18. A length of 13 or less gives an empty string, not null.
  size_t textRoom = announcesZeroText && length > 13 ? length - 13u : 0;
  size_t bytes = sizeof(SheetDefault) + (announcesZeroText ? textRoom + 1 : 0);
  auto* node = static_cast<SheetDefault*>(MemAlloc(bytes));
  if (!node) return kStatusNoMemory;
  log.allocated("\nlpGblFrmt", bytes);
  log.value(",Sheet: %i", sheet);
  node->entry = FormatEntry{};
  ReadEntry(data + 4, 4, node->entry);
  // A default applies to the whole sheet, so a repeat bit in its entry is dropped; only 4 bytes
  // were offered, so no count was read either.
  node->entry.repeats = false;
  node->entry.repeatCount = 0;
  node->entry.currency = currencyOf(node->entry);
  node->zeroText = nullptr;
  if (announcesZeroText) {
    node->zeroText = reinterpret_cast<char*>(node + 1);
    std::memcpy(node->zeroText, data + 12, textRoom);
    node->zeroText[textRoom] = '\0';
  }
  if (defaults_[sheet]) {  // the first default of a sheet is the one that counts
    MemFree(node);
    return kStatusOk;
  }
  defaults_[sheet] = node;
  return kStatusOk;
}

int FormatLists::addCopiedRow(const uint8_t* data, const lotus::CallLog& log) {
  auto* node = static_cast<CopiedRow*>(MemAlloc(sizeof(CopiedRow)));
  if (!node) return kStatusNoMemory;
  log.allocated("\nlpDupFrmt", sizeof(CopiedRow));
  node->sheet = data[0];
  node->row = U16At(data + 2);
  node->sourceSheet = U16At(data + 4);
  node->sourceRow = U16At(data + 6);
  log.value(",Sheet: %i", node->sheet);
  log.value(",Row: %i", node->row);
  log.value(",CpySheet: %i", node->sourceSheet);
  log.value(",CpyRow: %i", node->sourceRow);
  CopyList& list = copies_[node->sheet];
  // Has to be taken before Append moves the tail to this node.
  node->previous = list.tail;
  Append(list.head, list.tail, node);
  return kStatusOk;
}

int FormatLists::addCopiedBlock(const uint8_t* data, const lotus::CallLog& log) {
  auto* node = static_cast<CopiedBlock*>(MemAlloc(sizeof(CopiedBlock)));
  if (!node) return kStatusNoMemory;
  log.allocated("\nlpBlkFrmt", sizeof(CopiedBlock));
  *node = CopiedBlock{nullptr, data[2], data[3], data[4], data[5], data[6]};
  log.value(",Sheet: %i", node->sheet);
  log.value(",FirstRowNo: %i", node->firstBlock * kRowsPerBlock);
  // With firstBlock 1 and blockCount 2 the span is rows 64 to 191.
  log.value(",LastRowNo: %i", (node->firstBlock + node->blockCount) * kRowsPerBlock - 1);
  log.value(",CopyShtNo: %i", node->sourceSheet);
  log.value(",CopyBlkNo: %i", node->sourceBlock);
  Append(blocksHead_, blocksTail_, node);
  return kStatusOk;
}

int FormatLists::addAttributes(const uint8_t* data, uint16_t length, const lotus::CallLog& log) {
  auto* node = static_cast<AttributeTable*>(MemAlloc(sizeof(AttributeTable)));
  if (!node) return kStatusNoMemory;
  log.allocated("\nlpAttrib", sizeof(AttributeTable));
  node->key = U16At(data + 10);
  node->count = 0;
  // Entries start every 15 bytes from byte 12, and one cut off by the end still counts. A length
  // of 30 gives two, at 12 and 27; the second's currency byte lies at 40, reads as 0 and so leads
  // to the default currency.
  for (size_t at = 12; at < length && node->count < kMaxAttributes; at += kAttributeEntrySize) {
    node->match[node->count] = data[at];
    node->currency[node->count] = data[at + 13];  // the record buffer holds zeros past the end
    ++node->count;
  }
  Append(attributesHead_, attributesTail_, node);
  return kStatusOk;
}

void FormatLists::clear(const lotus::CallLog& log) {
  bool any = blocksHead_ || attributesHead_;
  for (size_t sheet = 0; sheet < kSheets; ++sheet) {
    any = any || rows_[sheet].head || copies_[sheet].head || defaults_[sheet];
    FreeList(rows_[sheet].head, rows_[sheet].tail);
    // The search position points into the list just freed; a null one makes the next search start
    // at the head, whatever lastBelowLimit holds.
    rows_[sheet].lastBelow = nullptr;
    FreeList(copies_[sheet].head, copies_[sheet].tail);
    MemFree(defaults_[sheet]);
    defaults_[sheet] = nullptr;
  }
  FreeList(blocksHead_, blocksTail_);
  FreeList(attributesHead_, attributesTail_);
  copyCache_ = nullptr;
  if (any) log.released("\nlpFmt");
}

// The entry stays owned by the lists and is valid until clear().
const FormatEntry* FormatLists::sheetDefault(int sheet) const {
  if (sheet < 0 || sheet >= int(kSheets) || !defaults_[sheet]) return nullptr;
  return &defaults_[sheet]->entry;
}

// Null can mean either that the sheet has no default or that its default announces no text.
const char* FormatLists::zeroText(int sheet) const {
  if (sheet < 0 || sheet >= int(kSheets) || !defaults_[sheet]) return nullptr;
  return defaults_[sheet]->zeroText;
}

// A 64-row block copied from another sheet's block takes that block's formats.
bool FormatLists::redirectByBlock(int& sheet, int& row) const {
  for (const CopiedBlock* block = blocksHead_; block; block = block->next) {
    if (block->sheet < sheet) continue;
    if (block->sheet > sheet) break;
    int first = block->firstBlock * kRowsPerBlock;
    int last = (block->firstBlock + block->blockCount) * kRowsPerBlock - 1;
    if (row < first || row > last) continue;
    sheet = block->sourceSheet;
    // Only the position within the block is kept: with sourceBlock 5, row 130 becomes 5 * 64 + 2 =
    // 322, and so does row 66 if the span covers it.
    row = block->sourceBlock * kRowsPerBlock + row % kRowsPerBlock;
    return true;
  }
  return false;
}

// A copied row takes the formats of its source row, which may itself be a copy of an earlier
// row of the list.
int FormatLists::redirectByCopiedRow(int& sheet, int& row, const LoopCounters& counters) {
  if (sheet < 0 || sheet >= int(kSheets)) return kStatusOk;
  CopiedRow* start = copies_[sheet].head;
  // The cached entry serves only its own sheet and rows not above the wanted one; otherwise the
  // search restarts at the head, since it moves only forward.
  if (copyCache_ && copyCache_->sheet == sheet && copyCache_->row <= row) start = copyCache_;
  copyCache_ = start;
  *counters.outer = 0;
  for (CopiedRow* entry = start; entry; entry = entry->next) {
    if (counters.guard && counters.guard->trips(*counters.outer)) {
      return kStatusMaxLoopCount;
    }
    if (entry->row > row) return kStatusOk;
    if (entry->row < row) continue;
    copyCache_ = entry;
    sheet = entry->sourceSheet;
    row = entry->sourceRow;
    *counters.inner = 0;
    // Follows chains backwards: if row 9 copies row 5 and row 5 copies row 3, row 9 ends at row 3.
    // As `row` changes, the loop condition changes with it.
    for (CopiedRow* earlier = entry->previous; earlier && earlier->row >= row;
         earlier = earlier->previous) {
      if (counters.guard && counters.guard->trips(*counters.inner)) {
        return kStatusMaxLoopCount;
      }
      if (earlier->row != row) continue;
      sheet = earlier->sourceSheet;
      row = earlier->sourceRow;
    }
    return kStatusOk;
  }
  return kStatusOk;
}

const FormatEntry* FormatLists::findInRows(int sheet, int row, int column,
                                           const LoopCounters& counters, int& status) {
  RowList& list = rows_[sheet];
  // Nodes up to lastBelow end above lastBelowLimit, so they can be skipped for that row and for
  // later ones; a smaller row searches from the head again.
  bool resume = list.lastBelow && row >= list.lastBelowLimit;
  RowFormats* below = resume ? list.lastBelow : nullptr;
  bool allBelow = true;
  const FormatEntry* found = nullptr;
  *counters.outer = 0;
  for (RowFormats* node = resume ? below->next : list.head; node; node = node->next) {
    if (counters.guard && counters.guard->trips(*counters.outer)) {
      status = kStatusMaxLoopCount;
      return nullptr;
    }
    if (node->row > row) break;
    if (node->lastRow < row) {
      // Moves on only while no node has reached the row, so that everything up to `below` can be
      // skipped next time.
      if (allBelow) below = node;
      continue;
    }
    allBelow = false;
    *counters.inner = 0;
    int first = 0;
    for (uint16_t i = 0; i < node->count && !found; ++i) {
      if (counters.guard && counters.guard->trips(*counters.inner)) {
        status = kStatusMaxLoopCount;
        return nullptr;
      }
      const FormatEntry& entry = node->entries()[i];
      // `first` is the run's starting column. With runs 1 and 4 columns wide, column 3 fails 3 < 1
      // and then passes 3 < 5, so the second run is taken. A column past the last run goes on to
      // the next node covering this row.
      if (column < first + entry.columns()) found = &entry;
      first += entry.columns();
    }
    if (found) break;
  }
  list.lastBelow = below;
  list.lastBelowLimit = row;
  return found;
}

// Returns null when no run covers the cell, without falling back to sheetDefault(). The outer and
// inner counters must be set even when there is no guard, because they are written regardless.
const FormatEntry* FormatLists::find(int sheet, int row, int column, const LoopCounters& counters,
                                     int& status) {
  status = kStatusOk;
  redirectByBlock(sheet, row);
  status = redirectByCopiedRow(sheet, row, counters);
  // The range check comes after the redirections because a copied row can name a source sheet
  // beyond the 256 lists.
  if (status != kStatusOk || sheet < 0 || sheet >= int(kSheets)) return nullptr;
  return findInRows(sheet, row, column, counters, status);
}

}  // namespace ledgerline
