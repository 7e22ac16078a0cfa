// Currency symbols of the format subtypes, in the code page the locale's text is in. A symbol
// that starts with '~' follows the number (without the '~'); any other symbol leads it.
#pragma once

namespace gridquill {

// The symbol of a currency subtype for the file version and locale, or nullptr when the
// subtype is no currency of that version.
const char* CurrencySymbol(int fileVersion, int localeCode, int subtype);

// The symbols of the locale-specific (special) formats of Simplified Chinese and Korean; all
// lead the number. nullptr when the locale has no such symbol for the subtype.
const char* SpecialCurrencySymbol(int localeCode, int subtype);

}  // namespace gridquill
