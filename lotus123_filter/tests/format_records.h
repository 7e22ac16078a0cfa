// ".123" records the shared fixture writer does not compose: the nested format blocks
// (SHEETFORMATS, CELLFORMATS and their FMTRUN, FMTCODE, FMTID, FMTREF records), text boxes with
// their TEXTCHUNK records, and header or footer texts of the print block.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "lotus_common/record_types.h"
#include "sheetmill_fixtures/record_stream.h"

namespace gridquill_test {

using fixtures::Bytes;
using fixtures::Lotus123Stream;

using lotus::lotus123::kCellFormats;
using lotus::lotus123::kFmtCode;
using lotus::lotus123::kFmtId;
using lotus::lotus123::kFmtRef;
using lotus::lotus123::kFmtRun;
using lotus::lotus123::kPrintText;
using lotus::lotus123::kSheetFormats;
using lotus::lotus123::kTextBox;
using lotus::lotus123::kTextChunk;

// Writes a format block into a stream the way 1-2-3 nests it: the block opens at depth 1, its
// runs sit at depth 2 (sheets), 3 (columns) and 4 (rows), and it ends with a record back at
// depth 1. The writer tracks the depth and emits NESTIN / NESTOUT records to reach each level.
class FormatBlockWriter {
 public:
  // Opens the block (kSheetFormats or kCellFormats) at depth 1. Run lengths are 16-bit for
  // files of version byte 33.
  FormatBlockWriter(Lotus123Stream& stream, uint16_t blockType, bool version97 = false);

  FormatBlockWriter& run(int depth, uint32_t length);
  FormatBlockWriter& code(uint32_t formatCode);  // at the current depth
  FormatBlockWriter& id(uint16_t id);
  FormatBlockWriter& ref(int depth, uint16_t id);
  // Moves to a depth without writing a record.
  FormatBlockWriter& at(int depth);
  // Back to depth 1, the closing record, then back to depth 0.
  void end();

 private:
  Lotus123Stream& stream_;
  uint16_t blockType_;
  bool version97_;
  int depth_ = 0;
};

// A text box: two names and a text carried by TEXTCHUNK records of the given pieces.
void AppendTextBox(Lotus123Stream& stream, std::string_view firstName, std::string_view secondName,
                   const std::vector<std::string_view>& chunks);
// The TEXTBOX record alone, with a stated text length (for lengths that lie).
Bytes TextBoxBody(std::string_view firstName, std::string_view secondName, uint16_t textLength);
// A TEXTCHUNK record body: the text and its NUL.
Bytes TextChunkBody(std::string_view text);

// A header or footer of the print block: a byte, the u16 count, the text.
Bytes PrintTextBody(std::string_view text);

}  // namespace gridquill_test
