// Lotus record streams composed from typed records. Each record is a u16 type, a u16 body
// length and the body; the helpers know the bodies of the records the filters read.
#pragma once

#include <cstdint>
#include <string_view>

#include "sheetmill_fixtures/byte_writer.h"
#include "sheetmill_fixtures/cell_address.h"

namespace fixtures {

class RecordStream {
 public:
  // Any record; the length field is the body's size unless given (to state a wrong one).
  RecordStream& record(uint16_t type, const Bytes& body);
  RecordStream& recordWithLength(uint16_t type, uint16_t length, const Bytes& body);
  // Bytes that are not a record (a cut-off header, garbage).
  RecordStream& raw(const Bytes& bytes);

  const Bytes& bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

 private:
  Bytes bytes_;
};

// The address that opens every cell record: u16 row, u8 sheet, u8 column.
ByteWriter AddressedBody(CellAddress cell);

// WK3/WK4 worksheet records (1-2-3 Release 3 to 5).
class Wk4Stream : public RecordStream {
 public:
  static constexpr uint16_t kVersionWk3 = 0x1000;
  static constexpr uint16_t kVersionWk4 = 0x1002;

  // BOF: version, the number of the last sheet, and the revision count the header carries.
  Wk4Stream& bof(uint8_t lastSheet = 0, uint16_t version = kVersionWk4, uint16_t revisions = 1);
  Wk4Stream& eof();
  Wk4Stream& label(CellAddress cell, std::string_view text, char prefix = '\'');
  Wk4Stream& number(CellAddress cell, long double value);      // type 23, extended real
  Wk4Stream& smallNumber(CellAddress cell, uint16_t encoded);  // type 24, as stored
  Wk4Stream& formula(CellAddress cell, long double cachedValue);  // type 25
  // Type 25 whose cached result is special (sign/exponent word 0xFFFF): 0xC0 error, 0xD0 NA,
  // anything else "a string follows".
  Wk4Stream& formulaSpecial(CellAddress cell, uint8_t topByte);
  Wk4Stream& formulaString(CellAddress cell, std::string_view text);  // type 26
  Wk4Stream& error(CellAddress cell);                                 // type 20
  Wk4Stream& notAvailable(CellAddress cell);                          // type 21
  Wk4Stream& sheetName(uint16_t sheet, std::string_view name);        // type 27, sub-type 14000
  Wk4Stream& password();                                              // type 2
  Wk4Stream& freeText(std::string_view text, uint16_t type = 186);    // types 186, 187
  Wk4Stream& twoStrings(std::string_view first, std::string_view second);  // type 209
  // Type 19 and type 27 format records are composed with record() by the tests that need them.
};

// ".123" worksheet records (1-2-3 97 and later).
class Lotus123Stream : public RecordStream {
 public:
  static constexpr uint16_t kVersion97 = 0x1003;
  static constexpr uint16_t kVersionMillennium = 0x1005;
  static constexpr uint8_t kFileVersion97 = 33;  // selects the older format layouts

  Lotus123Stream& bof(uint8_t fileVersion = 39, uint8_t codeGroup = 1,
                      uint16_t version = kVersionMillennium);
  Lotus123Stream& eof();
  Lotus123Stream& label(CellAddress cell, std::string_view text, char prefix = '\'');        // 22
  Lotus123Stream& stringCell(CellAddress cell, std::string_view text);                       // 26
  Lotus123Stream& packedNumber(CellAddress cell, uint32_t packed);                           // 37
  Lotus123Stream& formulaString(CellAddress cell, std::string_view text, uint8_t kind = 1);  // 38
  Lotus123Stream& number(CellAddress cell, double value);                                    // 39
  Lotus123Stream& formula(CellAddress cell, double cachedValue);                             // 40
  Lotus123Stream& error(CellAddress cell);                                                   // 20
  Lotus123Stream& notAvailable(CellAddress cell);                                            // 21
  Lotus123Stream& sheetName(std::string_view name);                                          // 516
  Lotus123Stream& encrypted();                                                               // 2
  Lotus123Stream& blockBegin(uint32_t id);                                                   // 260
  Lotus123Stream& blockEnd(uint32_t id);                                                     // 261
  Lotus123Stream& nestIn();                                                                  // 262
  Lotus123Stream& nestOut();                                                                 // 263
  Lotus123Stream& noteText(std::string_view text, uint16_t type = 384);
  Lotus123Stream& printText(std::string_view text);  // 1025

  static constexpr uint32_t kPrintBlockId = 0x01420800;
  static constexpr uint32_t kSheetDataId = 0x01320400;
};

// WKS, WK1 and Symphony worksheet records (1-2-3 Releases 1A and 2, Symphony): one sheet, cell
// records that open with the format byte and a u16 column and row.
class Wk1Stream : public RecordStream {
 public:
  static constexpr uint16_t kVersionWks = 0x0404;
  static constexpr uint16_t kVersionSymphony = 0x0405;
  static constexpr uint16_t kVersionWk1 = 0x0406;
  // The format byte of an unprotected cell in the file's default format.
  static constexpr uint8_t kDefaultFormat = 0x7F;

  Wk1Stream& bof(uint16_t version = kVersionWk1);
  Wk1Stream& eof();
  Wk1Stream& window(uint8_t globalFormat);  // WINDOW1: the file's default format
  Wk1Stream& symphonyWindow(uint8_t globalFormat);  // Symphony's WINDOW record
  Wk1Stream& name(std::string_view name);   // a named range, A1..A1
  Wk1Stream& blank(CellAddress cell, uint8_t format);
  Wk1Stream& integer(CellAddress cell, int16_t value, uint8_t format = kDefaultFormat);
  Wk1Stream& number(CellAddress cell, double value, uint8_t format = kDefaultFormat);
  // The text as stored, after its prefix character (none when prefix is 0).
  Wk1Stream& label(CellAddress cell, std::string_view text, char prefix = '\'',
                   uint8_t format = kDefaultFormat);
  // A formula ("push constant, return") with its stored result.
  Wk1Stream& formula(CellAddress cell, double cachedValue, uint8_t format = kDefaultFormat);
  // A formula with the compiled code given (reverse Polish, ending with the return code 3).
  Wk1Stream& formulaCode(CellAddress cell, double cachedValue, const Bytes& code,
                         uint8_t format = kDefaultFormat);
  // The text result of the formula before it (type 0x33).
  Wk1Stream& formulaString(CellAddress cell, std::string_view text);
  Wk1Stream& password();

  // The stored results that stand for ERR, NA and "the text follows".
  static double ErrorResult();
  static double NotAvailableResult();
  static double TextResult();
};

}  // namespace fixtures
