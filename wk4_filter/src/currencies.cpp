/*
 * Holds the built-in currency table and a short list of replacements for two locales. Each
 * CurrencyTable starts as its own copy of the built-in entries, adjustTo overwrites those that
 * differ in the given locale, and lookups then read the copy. The adjustment has to come before
 * the first lookup, or symbols come out in the bytes of the built-in table.
 */
#include "currencies.h"

#include <cstring>

#include "sheetmill/records.h"

namespace ledgerline {
namespace {

constexpr bool kPre = true, kSuf = false;

// As 1-2-3 lists them; the symbols with code-page bytes are in the Japanese code page.
constexpr Currency kCurrencies[kCurrencyCount + 1] = {
    {kPre, ""},           {kPre, "A"},        {kPre, "A$"},  {kSuf, "OS"},       {kSuf, "BF"},
    {kPre, "Cr$"},        {kPre, "\x81\x92"}, {kPre, "C$"},  {kSuf, "\x8C\xB3"}, {kSuf, " Kc"},
    {kPre, "Dkr "},       {kSuf, " ECU"},     {kSuf, " mk"}, {kSuf, " F"},       {kSuf, " DM"},
    {kSuf, " Dr"},        {kPre, "HK$"},      {kSuf, " Ft"}, {kPre, "Rs "},      {kPre, "Rp "},
    {kPre, "IR\x81\x92"}, {kPre, "L. "},      {kPre, "\\"},  {kSuf, " LF"},      {kPre, "Rm "},
    {kPre, "N$"},         {kPre, "F "},       {kPre, "NZ$"}, {kPre, "Nkr "},     {kSuf, " ZI"},
    {kSuf, " Esc."},      {kSuf, " Lei"},     {kSuf, " R"},  {kPre, "S$"},       {kSuf, " Sk"},
    {kPre, "SIT "},       {kPre, "R"},        {kPre, "W"},   {kSuf, " Pts"},     {kSuf, " Skr"},
    {kPre, "SFr "},       {kPre, "NT$"},      {kSuf, " Bt"}, {kPre, "$"},        {kPre, "OTH "},
};

struct Adjustment {
  uint16_t locale;
  uint8_t index;
  bool prefix;
  const char* symbol;
};

// The Western code page (ISO-8859-1) and the Simplified Chinese one (GBK).
constexpr Adjustment kAdjustments[] = {
    {sheetmill::kLocaleWestern, 3, kSuf, "\xD6S"},
    {sheetmill::kLocaleWestern, 6, kPre, "\xA3"},
    {sheetmill::kLocaleWestern, 8, kSuf, "PRC\xA5"},
    {sheetmill::kLocaleWestern, 20, kPre, "IR\xA3"},
    {sheetmill::kLocaleWestern, 22, kPre, "\xA5"},
    {sheetmill::kLocaleSimplifiedChinese, 6, kPre, "\xA1\x81"},
    {sheetmill::kLocaleSimplifiedChinese, 8, kPre, "\xA3\xA4"},
    {sheetmill::kLocaleSimplifiedChinese, 20, kPre, "\xA1\x81"},
    {sheetmill::kLocaleSimplifiedChinese, 22, kPre, "JPN\xA3\xA4"},
};

}  // namespace

CurrencyTable::CurrencyTable() {
  std::memcpy(entries_.data(), kCurrencies, sizeof kCurrencies);
}

// Side and symbol change together: index 8 becomes a suffix in the Western locale and a prefix in
// Simplified Chinese. A locale without rows keeps the built-in entries.
void CurrencyTable::adjustTo(uint16_t localeCode) {
  for (const Adjustment& adjustment : kAdjustments) {
    if (adjustment.locale != localeCode) continue;
    Currency& entry = entries_[adjustment.index];
    entry.prefix = adjustment.prefix;
    // Copies at most 11 bytes and zero-fills the rest, so nothing of a longer old symbol remains
    // and the twelfth byte stays the terminator.
    std::strncpy(entry.symbol, adjustment.symbol, sizeof entry.symbol - 1);
  }
}

const Currency& CurrencyTable::at(uint8_t index) const {
  // Slot 0 is a filler that lets indexes start at 1; 0 and 45 both give entry 22.
  if (index == 0 || index > kCurrencyCount) return entries_[kDefaultCurrency];
  return entries_[index];
}

}  // namespace ledgerline
