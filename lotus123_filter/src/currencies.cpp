/*
 * Looks up the currency symbol of a format subtype. CurrencySymbol picks one of two tables by file
 * version, checks the subtype against that table's range and lets the Western replacements win
 * over the table's own entry. SpecialCurrencySymbol searches a separate list keyed by locale and
 * subtype. All symbols are string literals, so a returned pointer stays valid for the whole run
 * and must not be freed.
 */
#include "currencies.h"

#include <array>
#include <iterator>

#include "sheetmill/records.h"

namespace gridquill {
namespace {

constexpr int kFileVersion97 = 33;
// Subtype 11 is entry 0 of both tables, so the place of an entry decides its subtype.
constexpr int kFirstCurrency = 11;

// clang-format off
// Files of 1-2-3 Millennium and later, subtypes 11-105. The pound and yen signs are Shift-JIS.
constexpr const char* kCurrentSymbols[] = {
    "A", "A$", "~ OS", "~ BF", "R$", "\x81\x92", "C$", "~\x8C\xB3", "~ Kc", "Dkr ",        // 11-20
    "~ ECU", "EUR ", "~ mk", "~ F", "~ DM", "~ Dr", "HK$", "~ Ft", "Rs ", "Rp ",            // 21-30
    "IR\x81\x92", "L. ", "\\", "~ LF", "Rm ", "N$", "F ", "NZ$", "Nkr ", "~ Zl",            // 31-40
    "~Esc.", "~ Lei", "~ R", "S$", "~ Sk", "SIT ", "R", "W", "~ Pts", "~ Skr",              // 41-50
    "SFr ", "NT$", "~ Bt", "$", "OTH ", "", "", "", "", "",                                 // 51-60
    "ARS ", "AUD ", "ATS ", "BEF ", "BRL ", "GBP ", "CAD ", "CNY ", "CZK ", "DKK ",         // 61-70
    "XEU ", "EUR ", "FIM ", "FRF ", "DEM ", "GRD ", "HKD ", "HUF ", "INR ", "IDR ",         // 71-80
    "IEP ", "ITL ", "JPY ", "LUF ", "MYR ", "MXN ", "NLG ", "NZD ", "NOK ", "PLN ",         // 81-90
    "PTE ", "ROL ", "SUR ", "SGD ", "SKK ", "SIT ", "ZAR ", "KRW ", "ESP ", "SEK ",         // 91-100
    "THB ", "CHF ", "TWD ", "USD ", "OTH ",                                                 // 101-105
};
// An entry added or dropped would shift the symbols of all later subtypes. The check catches a
// wrong count (95 entries are needed), but not two entries that changed places.
static_assert(std::size(kCurrentSymbols) == 105 - kFirstCurrency + 1);

// Files of 1-2-3 97 (version byte 33), subtypes 11-98: no euro.
constexpr const char* kVersion97Symbols[] = {
    "A", "A$", "~ OS", "~ BF", "R$", "\x81\x92", "C$", "~\x8C\xB3", "~ Kc", "Dkr ",        // 11-20
    "~ ECU", "~ mk", "~ F", "~ DM", "~ Dr", "HK$", "~ Ft", "Rs ", "Rp ", "IR\x81\x92",      // 21-30
    "L. ", "\\", "~ LF", "Rm ", "N$", "F ", "NZ$", "Nkr ", "~ ZI", "~ Esc.",                // 31-40
    "~ Lei", "~ R", "S$", "~ Sk ", "SIT ", "R", "W", "~ Pts ", "~ Skr ", "SFr ",            // 41-50
    "NT$", "~ Bt", "$", "OTH ", "ARS ", "AUD ", "ATS ", "BEF ", "BRL ", "GBP ",             // 51-60
    "CAD ", "CNY ", "CZK ", "DKK ", "XEU ", "FIM ", "FRF ", "DEM ", "GRD ", "HKD ",         // 61-70
    "HUF ", "INR ", "IDR ", "IEP ", "ITL ", "JPY ", "LUF ", "MYR ", "MXN ", "NLG ",         // 71-80
    "NZD ", "NOK ", "PLN ", "PTE ", "ROL ", "SUR ", "SGD ", "SKK ", "SIT ", "ZAR ",         // 81-90
    "KRW ", "ESP ", "SEK ", "CHF ", "TWD ", "THB ", "USD ", "OTH ",                         // 91-98
};
// clang-format on
static_assert(std::size(kVersion97Symbols) == 98 - kFirstCurrency + 1);

struct SymbolOverride {
  int subtype;
  const char* symbol;
};

// Western text is code page 850: its own pound (0x9C) and yen (0xBE) signs, and parentheses.
constexpr SymbolOverride kWesternCurrent[] = {
    {16, "\x9C"}, {18, "PRC\xBE"}, {31, "IR\x9C"}, {33, "\xBE"}};
// Without the euro at 22 the subtypes behind it move down by one, so the IR symbol is 31 in the
// list above and 30 here.
constexpr SymbolOverride kWesternVersion97[] = {
    {16, "\x9C"}, {18, "PRC\xBE"}, {30, "IR\x9C"}, {32, "\xBE"}, {42, " R"}};

struct SpecialSymbol {
  int localeCode;
  int subtype;
  const char* symbol;
};

// Locale and subtype form the key together: 16 and 18 occur for both locales, with different
// bytes.
constexpr SpecialSymbol kSpecialSymbols[] = {
    {sheetmill::kLocaleSimplifiedChinese, 16, "\xA1\xEA"},  // fullwidth pound, GBK
    {sheetmill::kLocaleSimplifiedChinese, 18, "\xA3\xA4"},  // fullwidth yen
    {sheetmill::kLocaleSimplifiedChinese, 31, "IR\xA1\xEA"},
    {sheetmill::kLocaleSimplifiedChinese, 33, "JPN\xA3\xA4"},
    {sheetmill::kLocaleKorean, 16, "\xA1\xCC"},     // fullwidth pound, KS C 5601
    {sheetmill::kLocaleKorean, 18, "PRC\xA1\xCD"},  // fullwidth yen
    {sheetmill::kLocaleKorean, 30, "IR\xA1\xCC"},
    {sheetmill::kLocaleKorean, 32, "\xA1\xCD"},
    {sheetmill::kLocaleKorean, 47, "\\"},
};

// Takes the array length from its argument, so both override lists can use it although their
// lengths differ. nullptr means that the table's own symbol holds.
template <size_t N>
const char* Overridden(const SymbolOverride (&overrides)[N], int subtype) {
  for (const auto& entry : overrides) {
    if (entry.subtype == subtype) return entry.symbol;
  }
  return nullptr;
}

}  // namespace

const char* CurrencySymbol(int fileVersion, int localeCode, int subtype) {
  bool version97 = fileVersion == kFileVersion97;
  int last = version97 ? 98 : 105;
  // Has to come before the table access below, which would otherwise index outside the array.
  // Subtype 99 is refused for version 33, but for other versions it gives entry 88, "ESP ".
  if (subtype < kFirstCurrency || subtype > last) return nullptr;
  if (localeCode == sheetmill::kLocaleWestern) {
    const char* western =
        version97 ? Overridden(kWesternVersion97, subtype) : Overridden(kWesternCurrent, subtype);
    if (western) return western;
  }
  return (version97 ? kVersion97Symbols : kCurrentSymbols)[subtype - kFirstCurrency];
}

// No file version is asked for, so the listed subtype numbers are matched as they stand.
const char* SpecialCurrencySymbol(int localeCode, int subtype) {
  for (const auto& entry : kSpecialSymbols) {
    if (entry.localeCode == localeCode && entry.subtype == subtype) return entry.symbol;
  }
  return nullptr;
}

}  // namespace gridquill
