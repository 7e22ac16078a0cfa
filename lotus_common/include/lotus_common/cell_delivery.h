// The side of the cell export both filters share: the texts of the value being written are
// collected here (converted to UTF-8 by the filter's own writer) instead of going out, and
// each event is handed to the caller's callback with pointers into these buffers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lotus_common/exact_number.h"
#include "sheetmill/cells.h"
#include "sheetmill/records.h"

namespace lotus {

// Whether Lotus text holds the line break inside a cell (lotus_text.h).
bool HasInCellLineBreak(const uint8_t* text, size_t length);

// The options a cell export runs with: the caller's, but texts always in UTF-8.
ExtractOptions CellExportOptions(const ExtractOptions& options);

class CellDelivery {
 public:
  CellDelivery(CellCallback callback, void* callbackContext)
      : callback_(callback), callbackContext_(callbackContext) {}
  CellDelivery(const CellDelivery&) = delete;
  CellDelivery& operator=(const CellDelivery&) = delete;
  ~CellDelivery() { release(); }

  // Takes the buffers; each collected text keeps up to `textSize` bytes. False when memory
  // runs out.
  bool allocate(size_t textSize);
  void release();

  // A new value: what was collected for the last one is dropped.
  CellDelivery& startValue();
  // Converted bytes of the value being written: to the displayed text, or to the stored text
  // while that is made apart (storingApart).
  void collect(const uint8_t* bytes, size_t length);
  // The stored text is made apart where the displayed one flattens in-cell line breaks; the
  // stored one keeps them. While it is made, the filter's writer keeps every line break.
  bool storingApart() const { return storingApart_; }

  const char* shown() const { return reinterpret_cast<const char*>(shown_); }
  size_t shownLength() const { return shownLength_; }
  // The stored text of the event: the one made apart, or the displayed one.
  void setStoredText(CellEvent& event, bool madeApart) const;
  // The stored text of the event, made apart when `apart`: `write()` writes the value again
  // through the filter's writer, collected as the stored text. 0, or the status of the write.
  template <typename Write>
  int collectStoredText(CellEvent& event, bool apart, Write&& write) {
    if (apart) {
      storingApart_ = true;
      int status = write();
      storingApart_ = false;
      if (status != 0) return status;
    }
    setStoredText(event, apart);
    return 0;
  }
  // The stored number of the event, and its exact decimal where a double cannot hold it.
  void setNumber(const ExactNumber& value, CellEvent& event);
  // The displayed text collected last becomes the name the events carry: that of `sheet`.
  void takeSheetName(int sheet);
  bool carriesNameOf(int sheet) const { return namedSheet_ == sheet; }

  // The sheet events up to `sheet`, each once and in order, and then the name of `sheet` for
  // the events that follow (also of a sheet gone back to); a page (`pageSheet` >= 0) has only
  // its own. Sheets from `sheetLimit` on are never announced. `writeName(sheet)` writes a
  // sheet's name through the filter's writer, which collects it here; it returns a status.
  template <typename WriteName>
  int announceSheetsThrough(int sheet, int pageSheet, int sheetLimit, WriteName&& writeName);

  // Hands the event over with the displayed text collected; 0, or 13 when the callback asks
  // to stop.
  int deliver(CellEvent& event);

  // An event of the given type with no cell, no value and no texts.
  static CellEvent Blank(int32_t type, int sheet);

  int nextSheet = 0;  // the sheets before it have been announced

 private:
  static constexpr size_t kSheetNameSize = 96;  // a sheet name of 20 bytes, 4 per character

  CellCallback callback_;
  void* callbackContext_;
  size_t textSize_ = 0;
  bool storingApart_ = false;
  uint8_t* shown_ = nullptr;
  size_t shownLength_ = 0;
  uint8_t* stored_ = nullptr;
  size_t storedLength_ = 0;
  char* sheetName_ = nullptr;
  int namedSheet_ = -1;
  char* exactNumber_ = nullptr;
};

template <typename WriteName>
int CellDelivery::announceSheetsThrough(int sheet, int pageSheet, int sheetLimit,
                                        WriteName&& writeName) {
  auto takeName = [&](int named) {
    if (carriesNameOf(named)) return 0;
    startValue();
    int status = writeName(named);
    if (status == 0) takeSheetName(named);
    return status;
  };
  auto announce = [&](int announced) {
    int status = takeName(announced);
    if (status != 0) return status;
    CellEvent event = Blank(sheetmill::kCellEventSheet, announced);
    return deliver(event);
  };
  if (pageSheet >= 0) {
    if (nextSheet > pageSheet) return 0;
    nextSheet = pageSheet + 1;
    return announce(pageSheet);
  }
  for (; nextSheet <= sheet && nextSheet < sheetLimit; ++nextSheet) {
    int status = announce(nextSheet);
    if (status != 0) return status;
  }
  return sheet >= 0 && sheet < sheetLimit ? takeName(sheet) : 0;
}

}  // namespace lotus
