/*
 * Encodes format records byte by byte and appends them to a worksheet stream. The functions ending
 * in Body return the bare bytes, so a test can pass arguments the stream helpers leave out; those
 * helpers add the record type. Row formats, sheet defaults and copied rows share a head of sheet,
 * a byte 0, 1 or 2 telling them apart, and row. Attribute tables and copied blocks begin with a
 * subtype word instead.
 */
#include "format_records.h"

#include <stdexcept>

#include "lotus_common/record_types.h"

namespace ledgerline_test {

using fixtures::Bytes;
using fixtures::ByteWriter;

namespace {
constexpr uint16_t kFormatRecord = lotus::wk4::kFormat;
constexpr uint16_t kExtendedRecord = lotus::wk4::kExtended;
constexpr uint16_t kAttributesSubtype = lotus::wk4::kAttributes;
constexpr uint16_t kCopiedBlockSubtype = lotus::wk4::kCopiedBlock;
constexpr size_t kAttributeEntrySize = 15;

// A run as the record stores it: format byte; attributes in bits 0-1 and the offset number in
// bits 6-15 of the word at bytes 1-2; the attribute number in bits 6-14 of the word at bytes
// 2-3, bit 15 the repeat flag; a repeat count byte when the flag is set.
void PutRun(ByteWriter& body, const Run& run) {
  // Offset 256 shifted by 6 would set bit 14, the lowest bit of the attribute number; attribute
  // 512 shifted by 14 would set bit 23, the repeat flag.
  if (run.offsetNumber > 0xFF || run.attributeNumber > 0x1FF) {
    throw std::invalid_argument("offset numbers above 255 overlap the attribute number");
  }
  // Offset 2 with attribute 4 packs to 0x80 | 0x10000 = 0x10080, stored low byte first as 80 00
  // 01.
  uint32_t packed = uint32_t(run.attributes & 3) | uint32_t(run.offsetNumber) << 6 |
                    uint32_t(run.attributeNumber) << 14;
  bool repeats = run.columns > 1;
  if (repeats) packed |= 0x800000;
  body.u8(run.format).u8(uint8_t(packed)).u8(uint8_t(packed >> 8)).u8(uint8_t(packed >> 16));
  // The byte counts the columns after the first, so three columns store 2 and the most it can hold
  // is 256 columns.
  if (repeats) body.u8(uint8_t(run.columns - 1));
}
}  // namespace

Bytes RowFormatsBody(uint8_t sheet, uint16_t row, const std::vector<Run>& runs) {
  ByteWriter body;
  body.u8(sheet).u8(0).u16(row);
  // No count or end mark is written; the length of the record is what bounds the runs.
  for (const Run& run : runs)
    PutRun(body, run);
  return body.take();
}

Bytes SheetDefaultBody(uint8_t sheet, const Run& run, std::string_view zeroText,
                       bool announceZeroText) {
  ByteWriter body;
  body.u8(sheet).u8(1).u16(0);
  Run single = run;
  // A repeat byte here would push the two words after the run out of place.
  single.columns = 1;
  PutRun(body, single);
  // The second word says whether a text follows; without the announcement zeroText is ignored.
  body.u16(0).u16(announceZeroText ? 1 : 0);
  if (announceZeroText) body.textz(zeroText);
  return body.take();
}

Bytes CopiedRowBody(uint8_t sheet, uint16_t row, uint16_t sourceSheet, uint16_t sourceRow) {
  return ByteWriter().u8(sheet).u8(2).u16(row).u16(sourceSheet).u16(sourceRow).take();
}

Bytes AttributesBody(uint16_t key, const std::vector<std::pair<uint8_t, uint8_t>>& entries) {
  ByteWriter body;
  body.u16(kAttributesSubtype).zeros(8).u16(key);
  for (auto [match, currency] : entries) {
    // Each entry takes 1 + 12 + 1 + 1 = 15 bytes, with the currency index at offset 13. The first
    // starts at byte 12, after the subtype, eight zeros and the key.
    body.u8(match).zeros(12).u8(currency).u8(0);
  }
  static_assert(kAttributeEntrySize == 15);
  return body.take();
}

Bytes CopiedBlockBody(uint8_t sheet, uint8_t firstBlock, uint8_t blockCount, uint8_t sourceSheet,
                      uint8_t sourceBlock) {
  // Positions are counted in blocks of 64 rows, so first block 2 means row 128 onwards.
  return ByteWriter()
      .u16(kCopiedBlockSubtype)
      .u8(sheet)
      .u8(firstBlock)
      .u8(blockCount)
      .u8(sourceSheet)
      .u8(sourceBlock)
      .take();
}

void RowFormats(fixtures::Wk4Stream& stream, uint8_t sheet, uint16_t row,
                const std::vector<Run>& runs) {
  stream.record(kFormatRecord, RowFormatsBody(sheet, row, runs));
}

void SheetDefault(fixtures::Wk4Stream& stream, uint8_t sheet, const Run& run) {
  stream.record(kFormatRecord, SheetDefaultBody(sheet, run));
}

void CopiedRow(fixtures::Wk4Stream& stream, uint8_t sheet, uint16_t row, uint16_t sourceSheet,
               uint16_t sourceRow) {
  stream.record(kFormatRecord, CopiedRowBody(sheet, row, sourceSheet, sourceRow));
}

void Attributes(fixtures::Wk4Stream& stream, uint16_t key,
                const std::vector<std::pair<uint8_t, uint8_t>>& entries) {
  stream.record(kExtendedRecord, AttributesBody(key, entries));
}

void CopiedBlock(fixtures::Wk4Stream& stream, uint8_t sheet, uint8_t firstBlock, uint8_t blockCount,
                 uint8_t sourceSheet, uint8_t sourceBlock) {
  stream.record(kExtendedRecord,
                CopiedBlockBody(sheet, firstBlock, blockCount, sourceSheet, sourceBlock));
}

}  // namespace ledgerline_test
