/*
 * Turns cell records into the lines of the text export. WriteSheet hands a SheetWriter to
 * WalkCells; for a record passed to onCell, ViewCell decodes the body into a CellView,
 * PositionCell moves the output to the cell's row and column, and WriteValue writes what the cell
 * shows. The context carries the current row and column and the last cell shown from one call to
 * the next. Positions only move forward, so cells have to arrive by row and then by column. A
 * view's text points into the record it was read from and holds only until that record is
 * refilled.
 */
#include "layout.h"

#include <algorithm>
#include <cstring>

#include "cell_walk.h"
#include "formula_text.h"
#include "lotus_common/byte_reader.h"
#include "lotus_common/record_types.h"
#include "sheetmill/status.h"
#include "text_output.h"

namespace tallyleaf {

using sheetmill::kFlagCompactRows;
using sheetmill::kFlagNoHeadings;
using sheetmill::kStatusOk;

namespace {

using namespace lotus::wk1;

// Offsets into a cell record's body, after the format byte at 0, the column at 1 and the row at 3.
// A formula's eight-byte result fills 5 to 12, its u16 code length stands at 13 and the code
// starts at 15.
constexpr size_t kCellTextOffset = 5;
constexpr size_t kValueOffset = 5;
constexpr size_t kCodeLengthOffset = 13;
constexpr size_t kCodeOffset = 15;

// Evaluates the expression once and leaves the calling function with its status unless that is
// kStatusOk. The do-while makes it a single statement, so it can follow an if without braces.
#define RETURN_IF_FAILED(expression)          \
  do {                                        \
    int status_ = (expression);               \
    if (status_ != kStatusOk) return status_; \
  } while (0)

// The characters that open a label and say how it is aligned (or that it repeats, or is not
// printed); they are not part of what the cell shows.
bool IsLabelPrefix(uint8_t byte) {
  return byte == '\'' || byte == '"' || byte == '^' || byte == '\\' || byte == '|';
}

bool IsHidden(uint8_t format, uint8_t globalFormat) {
  // Bit 7 is masked in both comparisons, so a protected cell resolves like an unprotected one:
  // format 0xFF becomes 0x7F, takes the global format, and with a global 0x76 the cell is hidden.
  if ((format & 0x7F) == kDefaultFormat) format = globalFormat;
  return (format & 0x7F) == kHiddenFormat;
}

// The NUL-terminated text at `offset` of the record.
void ViewText(const Record& record, size_t offset, CellView& view) {
  // A record that ends at or before the offset leaves view.text null, which WriteValue takes as
  // "no text"; an empty string that is present gives a non-null pointer with length 0.
  if (offset >= record.kept) return;
  const uint8_t* text = record.data + offset;
  size_t available = record.kept - offset;
  const void* end = std::memchr(text, 0, available);
  view.text = text;
  // Without a NUL the text runs to the end of the kept bytes, so the length never reaches past the
  // body.
  view.textLength = end ? size_t(static_cast<const uint8_t*>(end) - text) : available;
}

bool ViewNumber(double value, uint8_t format, uint8_t globalFormat, CellView& view) {
  view.number = value;
  DisplayNumber(lotus::ExactNumber(value), format, globalFormat, view.shown);
  return true;
}

// A number or formula result: the number, or the mark kept in its place.
bool ViewResult(const Record& record, uint8_t globalFormat, CellView& view) {
  double value = DoubleAt(record.data + kValueOffset);
  switch (ClassifyResult(value)) {
    case FormulaResult::kNumber:
      return ViewNumber(value, record.data[0], globalFormat, view);
    case FormulaResult::kError:
      view.kind = CellKind::kError;
      return true;
    case FormulaResult::kNotAvailable:
      view.kind = CellKind::kNotAvailable;
      return true;
    case FormulaResult::kString:
      // The string stands in the record that follows, so this one reports no value and onCell
      // passes over it without noting its address.
      view.formulaWithText = true;
      return false;
  }
  return false;
}

// A formula in a cell formatted as text shows the formula itself.
bool ViewFormulaText(const Record& record, CellView& view) {
  size_t codeLength = lotus::U16At(record.data + kCodeLengthOffset);
  if (record.kept < kCodeOffset) return false;
  // The stored length may claim more code than the record kept; it is cut to the bytes at hand. A
  // length of 20 in a record of 25 kept bytes becomes 10.
  codeLength = std::min(codeLength, record.kept - kCodeOffset);
  NumberDisplay& shown = view.shown;
  if (!WriteFormulaText(record.data + kCodeOffset, codeLength, view.key.row, view.key.column,
                        shown.text)) {
    return false;
  }
  view.showsFormula = true;
  return true;
}

// Before a cell: the heading with the first piece of output, line breaks to its row and
// separators to its column.
int PositionCell(FilterContext& context, int row, int column) {
  bool compact = context.hasFlag(kFlagCompactRows);
  // The heading waits for the first cell that gets this far, and context.written keeps it from
  // being repeated.
  if (!context.hasFlag(kFlagNoHeadings) && !context.written) {
    static constexpr uint8_t kHeading[] = {'A'};
    RETURN_IF_FAILED(WriteLicsText(context, kHeading, sizeof kHeading));
    RETURN_IF_FAILED(WriteLineBreaks(context, 1));
  }
  if (row > context.row) {
    // One break per row crossed, so empty rows stay as empty lines: going from row 2 to row 5
    // writes three.
    RETURN_IF_FAILED(WriteLineBreaks(context, row - context.row));
    context.row = row;
    // A new line starts at column 0, so the column number itself is the count of separators: a
    // cell in column 3 gets three.
    if (!compact) RETURN_IF_FAILED(WriteSeparators(context, column));
  } else if (column > context.column) {
    int count = compact ? (context.written ? 1 : 0) : column - context.column;
    RETURN_IF_FAILED(WriteSeparators(context, count));
  }
  context.column = column;
  return kStatusOk;
}

int WriteValue(FilterContext& context, const CellView& view) {
  // Text is tested before the kind, because the string result of a formula has kind kFormula and
  // would otherwise be written from its empty number text.
  if (view.text) return WriteLicsText(context, view.text, view.textLength);
  if (view.showsFormula) {
    const lotus::NumberText& formula = view.shown.text;
    return WriteLicsText(context, reinterpret_cast<const uint8_t*>(formula.text), formula.length);
  }
  switch (view.kind) {
    case CellKind::kError:
      return WriteNumberText(context, "ERR", 3, true);
    case CellKind::kNotAvailable:
      return WriteNumberText(context, "NA", 2, true);
    default:
      return WriteNumberText(context, view.shown.text.text, view.shown.text.length,
                             view.shown.quoted);
  }
}

class SheetWriter : public CellVisitor {
 public:
  explicit SheetWriter(FilterContext& context) : context_(context) {}

  int onCell(const Record& record) override {
    CellView view;
    // Skipped cells return before the position is touched, so the next shown cell makes up the
    // distance with its own breaks and separators.
    if (!ViewCell(record, context_.survey.globalFormat, view) || view.shown.hidden) {
      return kStatusOk;
    }
    // A cell stored twice (a formula and its text result both holding a value) shows once.
    if (view.key.row == context_.lastRow && view.key.column == context_.lastColumn) {
      return kStatusOk;
    }
    // Noted only for cells that are written; a formula that announced a string result leaves these
    // alone, so its string record at the same address still passes the test above.
    context_.lastRow = view.key.row, context_.lastColumn = view.key.column;
    RETURN_IF_FAILED(PositionCell(context_, view.key.row, view.key.column));
    return WriteValue(context_, view);
  }

 private:
  FilterContext& context_;
};

}  // namespace

bool ViewCell(const Record& record, uint8_t globalFormat, CellView& view) {
  view.reset();
  view.key = KeyOf(record);
  uint8_t format = record.data[0];
  view.format = format;
  switch (record.type) {
    case kInteger:
      // The two bytes are a signed integer, so the cast restores negatives: 0xFFFF is shown as -1,
      // not 65535.
      return ViewNumber(int16_t(lotus::U16At(record.data + kValueOffset)), format, globalFormat,
                        view);
    case kNumber:
      return ViewResult(record, globalFormat, view);
    case kFormula:
      view.kind = CellKind::kFormula;
      // Success here leaves the stored result unread, so a formula with a string result also
      // returns true, and onCell then drops its string record as a repeat. If the code cannot be
      // written back, the cell falls through to its stored result.
      if (IsTextFormat(format, globalFormat) && ViewFormulaText(record, view)) return true;
      return ViewResult(record, globalFormat, view);
    case kLabel:
      view.kind = CellKind::kText;
      view.shown.hidden = IsHidden(format, globalFormat);
      ViewText(record, kCellTextOffset, view);
      // Only the first character can be a prefix: "''a" keeps its second apostrophe and shows
      // "'a". The length test covers an empty label and one with no text at all.
      if (view.textLength > 0 && IsLabelPrefix(view.text[0])) ++view.text, --view.textLength;
      return true;
    case kString:
      view.kind = CellKind::kFormula;
      ViewText(record, kCellTextOffset, view);
      return true;
    default:
      return false;
  }
}

int WriteSheet(FilterContext& context) {
  SheetWriter writer(context);
  return WalkCells(context, writer);
}

}  // namespace tallyleaf
