// The working state of one filter call. Every export creates one context, and everything the
// call acquires hangs off it, so that one release path frees it all whatever the outcome.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cell_formats.h"
#include "currencies.h"
#include "lotus_common/cell_delivery.h"
#include "lotus_common/filter_call.h"
#include "lotus_common/output_sink.h"
#include "lotus_common/text_converter.h"
#include "record_window.h"
#include "segment_list.h"
#include "sheetmill/commbase.h"
#include "sheetmill/records.h"

namespace ledgerline {

inline constexpr size_t kMaxRecordData = 2052;  // longer records mean a damaged stream
inline constexpr size_t kTextBufferSize = kMaxRecordData + 1;
// Room for a whole text chunk in the widest target (four bytes per source byte) and a mark.
inline constexpr size_t kConvertedBufferSize = 4 * kTextBufferSize + 16;
inline constexpr size_t kSheetCount = 256;
inline constexpr size_t kSheetNameSize = 16;

// Where a cell record puts its value.
struct CellAddress {
  int row = 0;
  int sheet = 0;
  int column = 0;
};

// The call's settings (options, flags, locale, where the text goes) come from CallSettings.
struct FilterContext : lotus::CallSettings {
  // --- The call ---------------------------------------------------------------------------
  lotus::FilterCall call;  // the source, the target and the debug log, and the call's end
  lotus::CellDelivery* cells = nullptr;  // the cell export: values go to a callback, not out

  // --- The writer -------------------------------------------------------------------------
  bool written = false;              // something was written in this call
  bool headingJustWritten = false;   // the last write ended a sheet heading
  bool chunkIsText = false;          // the chunk in hand is Lotus text (quote, decode)
  uint8_t* text = nullptr;           // kTextBufferSize bytes
  size_t textLength = 0;
  uint8_t* converted = nullptr;  // kConvertedBufferSize bytes
  size_t convertedLength = 0;
  uint8_t* conversionInput = nullptr;  // kTextBufferSize + 16 bytes handed to the converter
  lotus::OutputSink sink;  // the target file or stream, behind a gather buffer
  lotus::TextConverter converter;  // from the locale's character set into the target

  // --- Layout -----------------------------------------------------------------------------
  uint8_t lastSheet = 0;  // from the first BOF
  int32_t row = 0;
  uint8_t column = 0;
  uint8_t sheet = 0;
  char sheetNames[kSheetCount][kSheetNameSize] = {};
  bool inParentheses = false;  // per record: the value is written as "(...)"
  bool quoted = false;         // per record: the value is written in quotes
  uint8_t eofCount = 0;
  bool bofSeen = false;
  bool betweenBlocks = false;  // after an EOF, until the next BOF
  int pageSheet = -1;       // page calls: the one sheet written; -1 for the whole document
  int twoStringSheet = -1;  // page calls: the sheet the next two-string records belong to

  // --- The record in hand -----------------------------------------------------------------
  uint16_t recordType = 0;
  uint16_t recordLength = 0;
  const char* pendingResult = nullptr;  // "ERR" or "NA" of the last formula, not yet written
  CellAddress cell;  // the address of the cell record in hand; its format is looked up there
  uint8_t record[kMaxRecordData + 16] = {};  // zeros follow the data, so short records read 0

  // --- The stream -------------------------------------------------------------------------
  SegmentList segments;
  bool wholeFileStream = false;  // a plain WK3 file: no container around the stream
  RecordWindow window;
  int loopCounter = 0;    // TOC entries, and the walks of the format lookup
  int windowCounter = 0;  // windows of the stream
  int recordCounter = 0;  // records of one window
  int entryCounter = 0;   // the inner walks of the format lookup

  // --- Formats ----------------------------------------------------------------------------
  FormatLists formats;
  CurrencyTable currencies;
  bool currenciesAdjusted = false;
  int formatStatus = 0;
};

}  // namespace ledgerline
