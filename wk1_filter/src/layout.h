// The text of the worksheet: the heading "A" (these files hold one sheet), a line per row and
// each cell at its column, placed by separators; and the view of a cell record that the text
// and any other reader of the cells share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "context.h"
#include "number_format.h"

namespace tallyleaf {

enum class CellKind { kNumber, kText, kFormula, kError, kNotAvailable };

// What a cell record holds and shows.
struct CellView {
  CellKey key;
  uint8_t format = 0;  // the cell's format byte, as stored
  CellKind kind = CellKind::kNumber;
  double number = 0;              // the stored number, unless the cell holds text
  const uint8_t* text = nullptr;  // the stored LICS text (without a label's prefix)
  size_t textLength = 0;
  NumberDisplay shown;           // a number's displayed text
  bool formulaWithText = false;  // a formula whose text result follows in its own record
  bool showsFormula = false;     // shown: the formula itself, in LICS (formatted as text)

  // Empties the view for the next cell without clearing its text buffer.
  void reset() {
    kind = CellKind::kNumber;
    number = 0;
    text = nullptr;
    textLength = 0;
    shown.text.clear();
    shown.quoted = shown.hidden = false;
    formulaWithText = showsFormula = false;
  }
};

// Reads the cell record; false for a record that holds no value of its own (a formula whose
// text result comes in the next record). A hidden cell holds its value and shows nothing.
bool ViewCell(const Record& record, uint8_t globalFormat, CellView& view);

// Walks the cells and writes the sheet. 0, or the status of the first write that failed.
int WriteSheet(FilterContext& context);

}  // namespace tallyleaf
