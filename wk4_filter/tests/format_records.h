// The WK4 format records the fixture writer leaves to its callers: row formats, sheet defaults
// and copied rows (type 19), attribute tables and copied blocks (type 27).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "sheetmill_fixtures/record_stream.h"

namespace ledgerline_test {

// The format byte: kind in bits 4-6, digits or special sub-type in bits 0-3.
enum FormatKind : uint8_t {
  kFixed = 0,
  kScientific = 1,
  kCurrency = 2,
  kPercent = 3,
  kComma = 4,
  kGeneral = 5,
  kSpecial = 7,
};
constexpr uint8_t Format(FormatKind kind, uint8_t digits) {
  return uint8_t(kind << 4 | digits);
}

// One run of columns.
struct Run {
  uint8_t format = 0;
  uint8_t attributes = 0;     // 0x02: in parentheses
  uint16_t offsetNumber = 0;  // with attributeNumber: names the currency in an attribute table
  uint16_t attributeNumber = 0;
  int columns = 1;  // more than one: a repeated run
};

constexpr uint8_t kParentheses = 0x02;

fixtures::Bytes RowFormatsBody(uint8_t sheet, uint16_t row, const std::vector<Run>& runs);
fixtures::Bytes SheetDefaultBody(uint8_t sheet, const Run& run, std::string_view zeroText = {},
                                 bool announceZeroText = false);
fixtures::Bytes CopiedRowBody(uint8_t sheet, uint16_t row, uint16_t sourceSheet,
                              uint16_t sourceRow);
// key, then (match number, currency index) pairs.
fixtures::Bytes AttributesBody(uint16_t key,
                               const std::vector<std::pair<uint8_t, uint8_t>>& entries);
fixtures::Bytes CopiedBlockBody(uint8_t sheet, uint8_t firstBlock, uint8_t blockCount,
                                uint8_t sourceSheet, uint8_t sourceBlock);

// Records on a stream.
void RowFormats(fixtures::Wk4Stream& stream, uint8_t sheet, uint16_t row,
                const std::vector<Run>& runs);
void SheetDefault(fixtures::Wk4Stream& stream, uint8_t sheet, const Run& run);
void CopiedRow(fixtures::Wk4Stream& stream, uint8_t sheet, uint16_t row, uint16_t sourceSheet,
               uint16_t sourceRow);
void Attributes(fixtures::Wk4Stream& stream, uint16_t key,
                const std::vector<std::pair<uint8_t, uint8_t>>& entries);
void CopiedBlock(fixtures::Wk4Stream& stream, uint8_t sheet, uint8_t firstBlock, uint8_t blockCount,
                 uint8_t sourceSheet, uint8_t sourceBlock);

}  // namespace ledgerline_test
