/*
 * Builds the byte stream of a 1-2-3 worksheet for tests, one record per call. A method puts a
 * record's body together with ByteWriter, or with AddressedBody when the record belongs to a cell,
 * and passes it to record(), which adds the type and length and appends the result. The methods
 * return the stream itself, so calls chain, and the order of the calls is the order of the
 * records: an ordinary stream needs bof first and eof last.
 */
#include "lotus_common/record_types.h"
#include "sheetmill_fixtures/record_stream.h"

namespace fixtures {
namespace {
using enum lotus::lotus123::RecordType;
}  // namespace

Lotus123Stream& Lotus123Stream::bof(uint8_t fileVersion, uint8_t codeGroup, uint16_t version) {
  ByteWriter body;
  // These fields take 2 + 2 + 8 + 2 = 14 bytes, which is what puts fileVersion at byte 14; a field
  // resized here moves everything after it.
  body.u16(version).u16(4).zeros(8).u16(1);
  body.u8(fileVersion).u8(0).u8(codeGroup).u8(0x0A).zeros(8);  // bytes 14 and 16
  record(kBof, body.data());
  return *this;
}

Lotus123Stream& Lotus123Stream::eof() {
  record(kEof, {});
  return *this;
}

Lotus123Stream& Lotus123Stream::label(CellAddress cell, std::string_view text, char prefix) {
  // The prefix byte is written even when it is 0, unlike in Wk1Stream::label, which then leaves it
  // out.
  record(kLabel, AddressedBody(cell).u8(static_cast<uint8_t>(prefix)).textz(text).data());
  return *this;
}

Lotus123Stream& Lotus123Stream::stringCell(CellAddress cell, std::string_view text) {
  record(kStringCell, AddressedBody(cell).textz(text).data());
  return *this;
}

Lotus123Stream& Lotus123Stream::packedNumber(CellAddress cell, uint32_t packed) {
  record(kPackedNumber, AddressedBody(cell).u32(packed).data());
  return *this;
}

Lotus123Stream& Lotus123Stream::formulaString(CellAddress cell, std::string_view text,
                                              uint8_t kind) {
  record(kFormulaString, AddressedBody(cell).u8(kind).textz(text).data());
  return *this;
}

Lotus123Stream& Lotus123Stream::number(CellAddress cell, double value) {
  record(kNumberCell, AddressedBody(cell).f64(value).data());
  return *this;
}

Lotus123Stream& Lotus123Stream::formula(CellAddress cell, double cachedValue) {
  // The word 1 counts the single code byte after it, so it has to grow with any code added.
  record(kFormulaCell, AddressedBody(cell).f64(cachedValue).u16(1).u8(0x03).data());
  return *this;
}

Lotus123Stream& Lotus123Stream::error(CellAddress cell) {
  record(kErrCell, AddressedBody(cell).data());
  return *this;
}

Lotus123Stream& Lotus123Stream::notAvailable(CellAddress cell) {
  record(kNaCell, AddressedBody(cell).data());
  return *this;
}

Lotus123Stream& Lotus123Stream::sheetName(std::string_view name) {
  ByteWriter body;
  // The count includes the terminator and the name starts at body byte 10: "Sales" is stored with
  // a count of 6.
  body.zeros(8).u16(static_cast<uint16_t>(name.size() + 1)).textz(name);
  record(kSheetName, body.data());
  return *this;
}

Lotus123Stream& Lotus123Stream::encrypted() {
  record(kEncrypted, ByteWriter().zeros(4).data());
  return *this;
}

Lotus123Stream& Lotus123Stream::blockBegin(uint32_t id) {
  record(kBlockBegin, ByteWriter().u32(id).data());
  return *this;
}

Lotus123Stream& Lotus123Stream::blockEnd(uint32_t id) {
  record(kBlockEnd, ByteWriter().u32(id).data());
  return *this;
}

Lotus123Stream& Lotus123Stream::nestIn() {
  record(kNestIn, {});
  return *this;
}

Lotus123Stream& Lotus123Stream::nestOut() {
  record(kNestOut, {});
  return *this;
}

Lotus123Stream& Lotus123Stream::noteText(std::string_view text, uint16_t type) {
  // No count or terminator is added here; the record's own length bounds the text.
  record(type, AsBytes(text));
  return *this;
}

Lotus123Stream& Lotus123Stream::printText(std::string_view text) {
  // A leading byte, the u16 count of the text at byte 1, the text from byte 3.
  ByteWriter body;
  // The count leaves out the three bytes before the text. A text too long for 16 bits never gets
  // out with a wrapped count, because record() refuses the body.
  body.u8(0).u16(static_cast<uint16_t>(text.size())).text(text);
  record(kPrintText, body.data());
  return *this;
}

}  // namespace fixtures
