/*
 * Turns the cells of a worksheet into events for a caller's callback. DeliverCells sends one sheet
 * event and then has WalkCells pass records to CellDeliverer::onCell, which views a record as a
 * cell, skips a repeat of the cell before it and sends a CellEvent with stored and shown text in
 * UTF-8. A nonzero answer from the callback becomes kStatusUserAbort; given to the sheet event, it
 * keeps the walk from starting. Cell texts point into the deliverer's own buffers, so a callback
 * must copy what it wants to keep.
 */
#include "cell_events.h"

#include <cstring>

#include "cell_walk.h"
#include "layout.h"
#include "lotus_common/lics_table.h"
#include "number_format.h"
#include "sheetmill/status.h"

namespace tallyleaf {
namespace {

using sheetmill::kStatusOk;
using sheetmill::kStatusUserAbort;

constexpr const char* kSheetName = "A";
// A character of LICS takes at most two bytes of UTF-8, a line break two.
constexpr size_t kUtf8Size = 2 * kMaxRecordData + 16;

enum class LineBreaks { kKept, kAsSpaces };

// LICS text as UTF-8. A line break inside the cell is CR LF, as the text export shows it inside
// its quotes, or a space, as unquoted text shows it to keep each row on one line.
size_t LicsToUtf8(const uint8_t* text, size_t length, char* out,
                  LineBreaks lineBreaks = LineBreaks::kKept) {
  // Room in out is not checked here: it must hold twice the length and one byte more for the NUL,
  // which kUtf8Size provides for a record's text.
  size_t n = 0;
  for (size_t i = 0; i < length; ++i) {
    uint8_t byte = text[i];
    if (byte == '\r' || byte == '\n') {
      // CR LF counts as one break; without the skip its LF would be written as a second one. A
      // lone CR or LF is a break too.
      if (byte == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
      if (lineBreaks == LineBreaks::kKept) {
        out[n++] = '\r', out[n++] = '\n';
      } else {
        out[n++] = ' ';
      }
      continue;
    }
    // Control characters other than tab are dropped, so the result can be shorter than the input.
    if (byte < 0x20 && byte != '\t') continue;
    uint8_t latin = lotus::kLicsToLatin[byte];
    if (latin == 0x80) latin = '?';  // a character ISO-8859-1 lacks, as the text shows it
    if (latin < 0x80) {
      out[n++] = char(latin);
    } else {
      // Two bytes suffice for any Latin-1 character: 0xE9 becomes 0xC3 0xA9.
      out[n++] = char(0xC0 | latin >> 6), out[n++] = char(0x80 | (latin & 0x3F));
    }
  }
  // The terminator is not part of the returned length.
  out[n] = '\0';
  return n;
}

int32_t EventKind(CellKind kind) {
  switch (kind) {
    case CellKind::kText:
      return sheetmill::kCellText;
    case CellKind::kFormula:
      return sheetmill::kCellFormula;
    case CellKind::kError:
      return sheetmill::kCellError;
    case CellKind::kNotAvailable:
      return sheetmill::kCellNotAvailable;
    default:
      // Kinds without a case of their own are reported as numbers.
      return sheetmill::kCellNumber;
  }
}

// The nullptr for other kinds is what sends EventOf on to the formatted number.
const char* ShownMark(CellKind kind) {
  return kind == CellKind::kError ? "ERR" : kind == CellKind::kNotAvailable ? "NA" : nullptr;
}

class CellDeliverer : public CellVisitor {
 public:
  CellDeliverer(FilterContext& context, CellCallback callback, void* callbackContext)
      : context_(context), callback_(callback), callbackContext_(callbackContext) {}

  int onCell(const Record& record) override {
    CellView view;
    // A record that gives no cell view is passed over with an OK status, so the walk goes on.
    if (!ViewCell(record, context_.survey.globalFormat, view)) return kStatusOk;
    // Of several records in a row for one cell, the first is delivered. Only the last delivered
    // position is remembered, so a repeat after another cell would go out again.
    if (view.key.row == lastRow_ && view.key.column == lastColumn_) return kStatusOk;
    lastRow_ = view.key.row, lastColumn_ = view.key.column;
    CellEvent event = EventOf(view);
    return callback_(&event, callbackContext_) == 0 ? kStatusOk : kStatusUserAbort;
  }

  int deliverSheet() {
    CellEvent event{};
    event.event = sheetmill::kCellEventSheet;
    event.sheetName = kSheetName;
    // A row and column of -1 say that the event concerns no cell.
    event.row = event.column = -1;
    event.decimals = -1;
    return callback_(&event, callbackContext_) == 0 ? kStatusOk : kStatusUserAbort;
  }

 private:
  CellEvent EventOf(const CellView& view) {
    CellEvent event{};
    event.event = sheetmill::kCellEventCell;
    event.sheetName = kSheetName;
    event.row = view.key.row;
    event.column = view.key.column;
    event.kind = EventKind(view.kind);
    event.formatKind = FormatKindOf(view.format, context_.survey.globalFormat, event.decimals);
    event.number = view.number;
    if (view.text) {
      // The stored text keeps its line breaks whatever the flags say; kFlagUnquoted affects the
      // shown text alone.
      event.textLength = LicsToUtf8(view.text, view.textLength, stored_);
      event.text = stored_;
    }
    event.shown = shown_;
    // Hidden is tested first so that it wins over text and error marks. Such a cell shows an empty
    // string of length 0, while its kind, number and stored text are still delivered.
    if (view.shown.hidden) {
      shown_[0] = '\0';
    } else if (view.text) {
      bool unquoted = context_.hasFlag(sheetmill::kFlagUnquoted);
      event.shownLength = LicsToUtf8(view.text, view.textLength, shown_,
                                     unquoted ? LineBreaks::kAsSpaces : LineBreaks::kKept);
    } else if (const char* mark = ShownMark(view.kind)) {
      event.shownLength =
          LicsToUtf8(reinterpret_cast<const uint8_t*>(mark), std::strlen(mark), shown_);
    } else {
      const lotus::NumberText& text = view.shown.text;
      event.shownLength =
          LicsToUtf8(reinterpret_cast<const uint8_t*>(text.text), text.length, shown_);
    }
    return event;
  }

  FilterContext& context_;
  CellCallback callback_;
  void* callbackContext_;
  // No cell lies at -1, so the first one is never taken for a repeat.
  int lastRow_ = -1, lastColumn_ = -1;
  // Members and not locals, because the event's pointers must outlive EventOf. There are two since
  // one event can carry both texts and they may differ.
  char stored_[kUtf8Size];
  char shown_[kUtf8Size];
};

}  // namespace

int DeliverCells(FilterContext& context, CellCallback callback, void* callbackContext) {
  CellDeliverer deliverer(context, callback, callbackContext);
  int status = deliverer.deliverSheet();
  return status == kStatusOk ? WalkCells(context, deliverer) : status;
}

}  // namespace tallyleaf
