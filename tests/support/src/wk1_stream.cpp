/*
 * Builds WK1 worksheet streams for tests, and the window record of Symphony, one record per call.
 * Cell records start from CellBody, whose layout differs from the AddressedBody of the later
 * formats, and go through record() for their header. The three Result functions at the end write
 * nothing: they return special doubles, two infinities and a NaN, for a caller to pass as a cell's
 * value.
 */
#include <algorithm>
#include <bit>
#include <limits>

#include "lotus_common/record_types.h"
#include "sheetmill_fixtures/record_stream.h"

namespace fixtures {
namespace {

using namespace lotus::wk1;

constexpr size_t kWindowBodySize = 31;
constexpr size_t kSymphonyWindowSize = 144;
constexpr size_t kNameSize = 16;

// Format byte, u16 column, u16 row.
ByteWriter CellBody(CellAddress cell, uint8_t format) {
  // The address's sheet number is not written. B3 gives the format byte, then 1, 0 for the column
  // and 2, 0 for the row.
  ByteWriter body;
  body.u8(format).u16(cell.column).u16(cell.row);
  return body;
}

}  // namespace

Wk1Stream& Wk1Stream::bof(uint16_t version) {
  record(kBof, ByteWriter().u16(version).data());
  return *this;
}

Wk1Stream& Wk1Stream::eof() {
  record(kEof, {});
  return *this;
}

Wk1Stream& Wk1Stream::window(uint8_t globalFormat) {
  ByteWriter body;
  body.u16(0).u16(0).u8(globalFormat).u8(0).u16(9);  // cursor, format, column width
  // Eight bytes are written so far, so 23 zeros follow. The fields must not outgrow the fixed
  // size, or this unsigned subtraction wraps.
  body.zeros(kWindowBodySize - body.size());
  record(kWindow1, body.data());
  return *this;
}

Wk1Stream& Wk1Stream::symphonyWindow(uint8_t globalFormat) {
  ByteWriter body;
  // "MAIN" and 12 zeros fill a 16-byte name, which puts the cursor at byte 16 and the format at
  // byte 20.
  body.text("MAIN").zeros(12).u16(0).u16(0).u8(globalFormat);  // name, cursor, format
  body.zeros(kSymphonyWindowSize - body.size());
  record(kWindow, body.data());
  return *this;
}

Wk1Stream& Wk1Stream::name(std::string_view text) {
  ByteWriter body;
  // The field keeps at least one NUL: a 5-character name gets 11 zeros, and a 20-character name is
  // cut to 15 and gets one.
  body.text(text.substr(0, kNameSize - 1)).zeros(kNameSize - std::min(text.size(), kNameSize - 1));
  body.u16(0).u16(0).u16(0).u16(0);
  record(kName, body.data());
  return *this;
}

Wk1Stream& Wk1Stream::blank(CellAddress cell, uint8_t format) {
  record(kBlank, CellBody(cell, format).data());
  return *this;
}

Wk1Stream& Wk1Stream::integer(CellAddress cell, int16_t value, uint8_t format) {
  // The cast keeps the two's complement bits, so -2 is stored as FE FF.
  record(kInteger, CellBody(cell, format).u16(static_cast<uint16_t>(value)).data());
  return *this;
}

Wk1Stream& Wk1Stream::number(CellAddress cell, double value, uint8_t format) {
  record(kNumber, CellBody(cell, format).f64(value).data());
  return *this;
}

Wk1Stream& Wk1Stream::label(CellAddress cell, std::string_view text, char prefix, uint8_t format) {
  ByteWriter body = CellBody(cell, format);
  // A prefix of 0 means no prefix byte at all: the text then starts right after the address.
  if (prefix != 0) body.u8(static_cast<uint8_t>(prefix));
  record(kLabel, body.textz(text).data());
  return *this;
}

Wk1Stream& Wk1Stream::formula(CellAddress cell, double cachedValue, uint8_t format) {
  ByteWriter body = CellBody(cell, format);
  // The 10 counts the code after it: 0x00, the value again in eight bytes, and 0x03.
  body.f64(cachedValue).u16(10).u8(0x00).f64(cachedValue).u8(0x03);
  record(kFormula, body.data());
  return *this;
}

Wk1Stream& Wk1Stream::formulaCode(CellAddress cell, double cachedValue, const Bytes& code,
                                  uint8_t format) {
  ByteWriter body = CellBody(cell, format);
  // The code goes in exactly as given, so a closing 0x03 is the caller's to supply.
  body.f64(cachedValue).u16(static_cast<uint16_t>(code.size())).bytes(code);
  record(kFormula, body.data());
  return *this;
}

Wk1Stream& Wk1Stream::formulaString(CellAddress cell, std::string_view text) {
  // This adds the text record alone; a test that wants a formula record for the same cell calls
  // formula or formulaCode as well.
  record(kString, CellBody(cell, 0x71).textz(text).data());
  return *this;
}

Wk1Stream& Wk1Stream::password() {
  record(kPassword, ByteWriter().u32(0x12345678).data());
  return *this;
}

double Wk1Stream::ErrorResult() {
  return std::numeric_limits<double>::infinity();
}

double Wk1Stream::NotAvailableResult() {
  return -std::numeric_limits<double>::infinity();
}

double Wk1Stream::TextResult() {
  // All exponent bits set with a nonzero fraction make a NaN. It compares unequal even to itself,
  // so a check for it has to look at the bits.
  return std::bit_cast<double>(uint64_t{0x7FF0000000000001});
}

}  // namespace fixtures
