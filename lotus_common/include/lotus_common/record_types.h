// The record type numbers of the Lotus worksheet streams, one list per file format, read by
// the filters and written by the fixture writer of their tests.
#pragma once

#include <cstdint>

namespace lotus {

// WK3/WK4 worksheets (1-2-3 Releases 3 to 5).
namespace wk4 {
enum RecordType : uint16_t {
  kBof = 0,
  kEof = 1,
  kPassword = 2,
  kFormat = 19,
  kError = 20,
  kNotAvailable = 21,
  kLabel = 22,
  kNumber = 23,
  kSmallNumber = 24,
  kFormula = 25,
  kFormulaString = 26,
  kExtended = 27,
  kFreeText = 186,
  kFreeText2 = 187,
  kTwoStringSheet = 201,
  kTwoStrings = 209,
};
// What an extended record (type 27) holds, by its leading word.
enum ExtendedSubtype : uint16_t { kAttributes = 4070, kCopiedBlock = 6010, kSheetName = 14000 };
}  // namespace wk4

// ".123" worksheets (1-2-3 97 and later).
namespace lotus123 {
enum RecordType : uint16_t {
  kBof = 0,
  kEof = 1,
  kEncrypted = 2,
  kErrCell = 20,
  kNaCell = 21,
  kLabel = 22,
  kStringCell = 26,
  kPackedNumber = 37,
  kFormulaString = 38,
  kNumberCell = 39,
  kFormulaCell = 40,
  kBlockBegin = 260,
  kBlockEnd = 261,
  kNestIn = 262,
  kNestOut = 263,
  kTextChunk = 269,
  kSheetName = 516,
  kSheetFormats = 658,
  kCellFormats = 659,
  kTextBox = 912,
  kPrintText = 1025,
  kFmtRun = 2048,
  kFmtCode = 2049,
  kFmtId = 2050,
  kFmtRef = 2051,
};
}  // namespace lotus123

// WKS, WK1 and Symphony worksheets (1-2-3 Releases 1A and 2, Symphony).
namespace wk1 {
enum RecordType : uint16_t {
  kBof = 0x00,
  kEof = 0x01,
  kWindow1 = 0x07,
  kName = 0x0B,
  kBlank = 0x0C,
  kInteger = 0x0D,
  kNumber = 0x0E,
  kLabel = 0x0F,
  kFormula = 0x10,
  kWindow = 0x32,  // Symphony's window, in place of WINDOW1
  kString = 0x33,
  kPassword = 0x37,
};
// The version word of the BOF record.
enum Version : uint16_t { kVersionWks = 0x0404, kVersionSymphony = 0x0405, kVersionWk1 = 0x0406 };
}  // namespace wk1

}  // namespace lotus
