// The formats the worksheet gives its cells, collected from the format records as the stream
// is read: runs of columns per row, a default per sheet, rows and 64-row blocks that copy the
// formats of other rows, and the attribute tables that name a run's currency. A cell sees only
// the records read before it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lotus_common/call_log.h"
#include "lotus_common/loop_guard.h"

namespace ledgerline {

// The format of one run of columns.
struct FormatEntry {
  uint8_t format = 0;  // bits 4-6 the kind, bits 0-3 decimals or the special sub-type
  uint8_t attributes = 0;
  uint16_t offsetNumber = 0;
  uint16_t attributeNumber = 0;
  uint8_t currency = 0;
  bool repeats = false;
  uint8_t repeatCount = 0;

  bool operator==(const FormatEntry&) const = default;
  uint8_t kind() const { return (format >> 4) & 7; }
  uint8_t digits() const { return format & 15; }
  int columns() const { return repeats ? repeatCount + 1 : 1; }
  bool inParentheses() const { return (attributes & 0x02) != 0; }
};

struct LoopCounters {
  lotus::LoopGuard* guard = nullptr;
  int* outer = nullptr;
  int* inner = nullptr;
};

struct RowFormats;
struct CopiedRow;
struct CopiedBlock;
struct AttributeTable;
struct SheetDefault;

class FormatLists {
 public:
  static constexpr size_t kSheets = 256;

  FormatLists() = default;
  FormatLists(const FormatLists&) = delete;
  FormatLists& operator=(const FormatLists&) = delete;
  ~FormatLists() { clear(lotus::CallLog{}); }

  // Each takes the data of its record; 12 when memory runs out, else 0.
  int addRowFormats(const uint8_t* data, uint16_t length, const lotus::CallLog& log);
  int addSheetDefault(const uint8_t* data, uint16_t length, const lotus::CallLog& log);
  int addCopiedRow(const uint8_t* data, const lotus::CallLog& log);
  int addCopiedBlock(const uint8_t* data, const lotus::CallLog& log);
  int addAttributes(const uint8_t* data, uint16_t length, const lotus::CallLog& log);
  void clear(const lotus::CallLog& log);

  // The format of a cell, or null; status 3006 when a loop guard fires.
  const FormatEntry* find(int sheet, int row, int column, const LoopCounters& counters,
                          int& status);
  // The default of a sheet, or null.
  const FormatEntry* sheetDefault(int sheet) const;
  // The text a sheet shows for zero values, or null when it has none.
  const char* zeroText(int sheet) const;

 private:
  uint8_t currencyOf(const FormatEntry& entry) const;
  uint16_t readRuns(const uint8_t* data, uint16_t length, FormatEntry* runs, size_t room) const;
  bool extendLastRows(uint8_t sheet, uint16_t row, const FormatEntry* runs, uint16_t count);
  bool redirectByBlock(int& sheet, int& row) const;
  int redirectByCopiedRow(int& sheet, int& row, const LoopCounters& counters);
  const FormatEntry* findInRows(int sheet, int row, int column, const LoopCounters& counters,
                                int& status);

  struct RowList {
    RowFormats* head = nullptr;
    RowFormats* tail = nullptr;
    RowFormats* lastBelow = nullptr;  // search start: it and all before it lie above a row
    int lastBelowLimit = -1;          // ... lower than this one
    bool tailAlone = false;           // no other record of the tail's first row came before it
  };
  struct CopyList {
    CopiedRow* head = nullptr;
    CopiedRow* tail = nullptr;
  };
  RowList rows_[kSheets];
  CopyList copies_[kSheets];
  CopiedRow* copyCache_ = nullptr;
  SheetDefault* defaults_[kSheets] = {};
  CopiedBlock* blocksHead_ = nullptr;
  CopiedBlock* blocksTail_ = nullptr;
  AttributeTable* attributesHead_ = nullptr;
  AttributeTable* attributesTail_ = nullptr;
};

}  // namespace ledgerline
