/*
 * Frames records for the stream builders and builds WK4 worksheet streams on top of that. record()
 * measures a body and passes it to recordWithLength, which writes the type and length words and
 * appends header and body to bytes_. The WK4 methods prepare a body and call record().
 * AddressedBody serves both the WK4 and the 1-2-3 stream, as their cell records open with the same
 * four bytes.
 */
#include <stdexcept>

#include "lotus_common/record_types.h"
#include "sheetmill_fixtures/record_stream.h"

namespace fixtures {

RecordStream& RecordStream::record(uint16_t type, const Bytes& body) {
  // The length word has 16 bits, so without this check a body of 65540 bytes would be stated as 4.
  // The throw comes before anything is appended, which leaves the stream as it was.
  if (body.size() > 0xFFFF) throw std::length_error("record body longer than 65535 bytes");
  return recordWithLength(type, static_cast<uint16_t>(body.size()), body);
}

// The length is written as given and not compared with the body, so a test can state a wrong one.
// A length of 8 before a 2-byte body makes a reader take 6 bytes of whatever follows as data.
RecordStream& RecordStream::recordWithLength(uint16_t type, uint16_t length, const Bytes& body) {
  ByteWriter header;
  header.u16(type).u16(length);
  bytes_.insert(bytes_.end(), header.data().begin(), header.data().end());
  bytes_.insert(bytes_.end(), body.begin(), body.end());
  return *this;
}

// Appends bytes without a header, for data that is not a well-formed record or is framed already.
RecordStream& RecordStream::raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

ByteWriter AddressedBody(CellAddress cell) {
  ByteWriter body;
  // The row takes two bytes, the sheet and the column one each: B3 on sheet 1 gives 2, 0, 1, 1.
  body.u16(cell.row).u8(cell.sheet).u8(cell.column);
  return body;
}

namespace {
using namespace lotus::wk4;
}  // namespace

Wk4Stream& Wk4Stream::bof(uint8_t lastSheet, uint16_t version, uint16_t revisions) {
  ByteWriter body;
  // lastSheet falls on body byte 10 and revisions on byte 12, which is byte 16 of the stream after
  // the 4-byte header. With the 12 fixed bytes below, the body has 26.
  body.u16(version).u16(4).zeros(6).u8(lastSheet).u8(0).u16(revisions);
  // The rest as 1-2-3 Release 5 writes it.
  body.bytes(Bytes{0x30, 0x8D, 0x01, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01});
  record(kBof, body.data());
  return *this;
}

Wk4Stream& Wk4Stream::eof() {
  record(kEof, {});
  return *this;
}

Wk4Stream& Wk4Stream::label(CellAddress cell, std::string_view text, char prefix) {
  record(kLabel, AddressedBody(cell).u8(static_cast<uint8_t>(prefix)).textz(text).data());
  return *this;
}

Wk4Stream& Wk4Stream::number(CellAddress cell, long double value) {
  record(kNumber, AddressedBody(cell).extended(value).data());
  return *this;
}

Wk4Stream& Wk4Stream::smallNumber(CellAddress cell, uint16_t encoded) {
  // The value goes in unchanged; packing a number into these 16 bits is up to the caller.
  record(kSmallNumber, AddressedBody(cell).u16(encoded).data());
  return *this;
}

Wk4Stream& Wk4Stream::formula(CellAddress cell, long double cachedValue) {
  // The cached value, then an empty formula (its length word, and the code that ends it).
  record(kFormula, AddressedBody(cell).extended(cachedValue).u16(1).u8(0x03).data());
  return *this;
}

Wk4Stream& Wk4Stream::formulaSpecial(CellAddress cell, uint8_t topByte) {
  ByteWriter body = AddressedBody(cell);
  // These bytes fill the place of a ten-byte real: eight of mantissa, lowest first, then a sign
  // and exponent word with all bits set, so no ordinary number results. topByte is what tells one
  // special value from another. The same empty formula as in formula() follows.
  body.zeros(7).u8(topByte).u16(0xFFFF).u16(1).u8(0x03);
  record(kFormula, body.data());
  return *this;
}

Wk4Stream& Wk4Stream::formulaString(CellAddress cell, std::string_view text) {
  record(kFormulaString, AddressedBody(cell).textz(text).data());
  return *this;
}

Wk4Stream& Wk4Stream::error(CellAddress cell) {
  record(kError, AddressedBody(cell).data());
  return *this;
}

Wk4Stream& Wk4Stream::notAvailable(CellAddress cell) {
  record(kNotAvailable, AddressedBody(cell).data());
  return *this;
}

Wk4Stream& Wk4Stream::sheetName(uint16_t sheet, std::string_view name) {
  // The record type is kExtended; the first word of the body says that it holds a sheet name.
  record(kExtended, ByteWriter().u16(kSheetName).u16(sheet).textz(name).data());
  return *this;
}

Wk4Stream& Wk4Stream::password() {
  record(kPassword, ByteWriter().zeros(4).data());
  return *this;
}

Wk4Stream& Wk4Stream::freeText(std::string_view text, uint16_t type) {
  // The text ends with a NUL here, unlike in Lotus123Stream::noteText.
  record(type, ByteWriter().textz(text).data());
  return *this;
}

Wk4Stream& Wk4Stream::twoStrings(std::string_view first, std::string_view second) {
  // Each string: a u16 n, n - 2 text bytes from byte 2, a NUL at byte n; the second string's
  // word follows at byte n + 2, after one byte of padding.
  ByteWriter body;
  // For "ab" n is 4: the text is at bytes 2 and 3, its NUL from textz at 4, the padding at 5 and
  // the next word at 6.
  body.u16(static_cast<uint16_t>(first.size() + 2)).textz(first).u8(0);
  body.u16(static_cast<uint16_t>(second.size() + 2)).textz(second);
  record(kTwoStrings, body.data());
  return *this;
}

}  // namespace fixtures
