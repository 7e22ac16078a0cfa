// The working state of one filter call. Every export creates one context, and everything the
// call acquires hangs off it, so that one release path frees it all whatever the outcome.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cell_walk.h"
#include "lotus_common/filter_call.h"
#include "lotus_common/text_converter.h"
#include "lotus_common/output_sink.h"
#include "record_reader.h"
#include "sheetmill/commbase.h"
#include "sheetmill/records.h"

namespace tallyleaf {

// The largest piece of output handed to the converter at once: a whole label of the longest
// record kept, quoted, with its line breaks doubled.
inline constexpr size_t kPieceSize = 2 * kMaxRecordData + 16;

// The call's settings (options, flags, locale, where the text goes) come from CallSettings.
struct FilterContext : lotus::CallSettings {
  // --- The call ---------------------------------------------------------------------------
  lotus::FilterCall call;  // the source, the target and the debug log

  // --- The writer -------------------------------------------------------------------------
  lotus::TextConverter converter;  // from ISO-8859-1, the form the pieces are decoded to
  lotus::OutputSink sink;        // the target file or stream, behind a gather buffer
  uint8_t* piece = nullptr;      // kPieceSize bytes: the text in hand, decoded to ISO-8859-1
  uint8_t* converted = nullptr;  // TextConverter::RoomFor(kPieceSize) bytes
  bool written = false;          // something was written in this call

  // --- Layout -----------------------------------------------------------------------------
  int32_t row = 0;
  int32_t column = 0;
  int32_t lastRow = -1;  // the last cell written, so that a cell stored twice shows once
  int32_t lastColumn = -1;

  // --- The document -----------------------------------------------------------------------
  RecordReader reader;
  Survey survey;  // what the first pass over the records found
  Record record;  // the record in hand
};

}  // namespace tallyleaf
