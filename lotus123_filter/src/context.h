// The working state of one Gridquill export call.
//
// A ".123" file is a Bento container; one of its values (type "123", property "123 Property")
// holds the worksheet as a stream of records: u16 type, u16 body length, body. The stream may
// be split into several segments anywhere in the file; the reader walks them as one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cell_formats.h"
#include "lotus_common/byte_reader.h"
#include "lotus_common/cell_delivery.h"
#include "lotus_common/filter_call.h"
#include "lotus_common/output_sink.h"
#include "lotus_common/record_types.h"
#include "lotus_common/text_converter.h"
#include "sheetmill/commbase.h"
#include "sheetmill/records.h"

namespace gridquill {

// Records the filter acts on; every other type is read and ignored.
using enum lotus::lotus123::RecordType;

inline constexpr uint32_t kPrintBlockId = 0x01420800;
inline constexpr uint32_t kSheetDataId = 0x01320400;

inline constexpr int kMaxRecordBody = 8264;
inline constexpr size_t kBodyCapacity = 8450;  // room for zeros behind the longest body
inline constexpr size_t kTextBufferSize = 65538;
inline constexpr size_t kStreamWindowSize = 65536;
// The longest piece the pipeline converts is a record's text quoted (every byte escaped); the
// widest output form takes four bytes per source byte, and a byte-order mark may lead.
inline constexpr size_t kConversionCapacity = 4 * (2 * kMaxRecordBody + 2) + 16;
inline constexpr size_t kSheetNameSlots = 256;
inline constexpr size_t kSheetNameSize = 20;
inline constexpr size_t kLongestSheetName = 16;

// One byte range of the worksheet value.
struct BentoSegment {
  uint32_t offset;
  uint32_t length;
  BentoSegment* next;
};

// A worksheet value: its segments in file order. Only the first value is ever read.
struct StreamEntry {
  char typeName[4];
  BentoSegment* first;
  BentoSegment* last;
  BentoSegment* cursor;
};

enum PieceKind : uint8_t {
  kPieceText = 0,        // quoted
  kPieceNumber = 1,      // not quoted
  kPieceSeparators = 2,  // not quoted
};

// The debug log's lines of every call and of its files.
inline constexpr lotus::CallLines kCallLines{"Gridquill: extraction starts\n", nullptr};
inline constexpr lotus::FileLines kFileLines{"\nopened Appfile!",   nullptr,
                                             "Close Text File\n",   "Close Text File\n",
                                             "Close Source File\n", "Close Source File\n"};

// The call's settings (options, locale, where the text goes) come from CallSettings.
struct FilterContext : lotus::CallSettings {
  // The source, the target and the debug log; a target keeps what was written before a failure.
  lotus::FilterCall call{kFileLines, lotus::FailedTarget::kKept};
  lotus::OutputSink sink;  // the output file or stream, behind a gather buffer
  // Into the caller's encoding from the locale's character set or from Latin-1.
  lotus::TextConverter converter;
  lotus::CellDelivery* cells = nullptr;  // the cell export: values go to a callback, not out
  bool written = false;                  // some text reached the output

  // The record stream.
  StreamEntry* entries = nullptr;
  uint16_t entryCapacity = 0;
  uint16_t entryCount = 0;
  uint32_t readPosition = 0;  // file offset of the next stream byte
  uint8_t* window = nullptr;  // the file bytes from windowStart on (owned)
  uint32_t windowStart = 0;
  uint32_t windowLength = 0;
  uint8_t depth = 0;     // nesting depth left by NESTIN / NESTOUT
  bool eofRead = false;  // the stream's EOF record has gone by in this pass
  uint16_t recordType = 0;
  uint16_t recordLength = 0;
  uint8_t body[kBodyCapacity] = {};

  // Output pipeline buffers (owned).
  uint8_t* text = nullptr;        // the LMBCS text to write next
  uint8_t* piece = nullptr;       // one decoded piece
  uint8_t* conversion = nullptr;  // the converted piece
  int textLength = 0;
  int convertedLength = 0;
  PieceKind pieceKind = kPieceText;

  // What the first pass collects.
  int fileVersion = 0;
  int codeGroup = 0;
  char sheetNames[kSheetNameSlots][kSheetNameSize] = {};
  int sheetNameCount = 0;
  int printBlockCount = 0;
  FormatMap formats;

  // Layout of the second pass.
  int sheet = -1, column = -1, row = -1;
  int requestedPage = 0;
  int pageSheetNamesSeen = 0;

  int loopCounter = 0;  // the guarded loop in hand: every walk counts here
};

// --- Context ------------------------------------------------------------------------------------

// Prepares the context of a call whose settings are remembered: buffers, converter, the log
// (named after `logDocument`) and the source file. 12 or 22 on failure; FinishCall releases
// whatever was taken.
int OpenFilterContext(FilterContext& context, const char* sourcePath, const char* logDocument);
// The end of every call: everything released, the output ended (a final line end in a target
// file that holds text; a target left empty is removed). A target that could not be completed
// (its last line end, its close) fails a call that had succeeded. Returns the call's status.
int FinishCall(FilterContext& context, int status);

inline void Log(const FilterContext& context, const char* line, int value = 0) {
  context.call.log().value(line, value);
}

// Loop guard: a loop resets the counter when it starts and asks before every iteration.
inline void ResetLoopGuard(FilterContext& context) {
  context.loopCounter = 0;
}
inline bool LoopGuardTrips(FilterContext& context) {
  return context.loopGuard.trips(context.loopCounter);
}

// Little-endian fields of the current body; bytes behind the body read as 0.
inline uint16_t BodyU16(const FilterContext& context, size_t at) {
  return lotus::U16At(context.body + at);
}
inline uint32_t BodyU32(const FilterContext& context, size_t at) {
  return lotus::U32At(context.body + at);
}

}  // namespace gridquill
