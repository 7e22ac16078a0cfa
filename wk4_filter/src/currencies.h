// The 44 currencies a format can name, each a symbol written before or after the number. Some
// symbols are code-page bytes; each call adjusts its own copy to the locale's code page.
#pragma once

#include <array>
#include <cstdint>

namespace ledgerline {

inline constexpr uint8_t kCurrencyCount = 44;
inline constexpr uint8_t kDefaultCurrency = 22;  // the unnamed currency of the locale

struct Currency {
  bool prefix;
  char symbol[12];
};

class CurrencyTable {
 public:
  CurrencyTable();
  // Rewrites the symbols whose bytes depend on the locale's code page.
  void adjustTo(uint16_t localeCode);
  // Index 1..44; anything else gives the default currency.
  const Currency& at(uint8_t index) const;

 private:
  std::array<Currency, kCurrencyCount + 1> entries_;
};

}  // namespace ledgerline
