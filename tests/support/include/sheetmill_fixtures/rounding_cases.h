// Values that sit on, or one unit in the last place beside, a half at 0 to 15 decimals, with
// the text a worksheet shows for each: halves round away from zero, and a value beside a half
// rounds to its own side. Both filters print these through every format kind.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

namespace fixtures {

inline constexpr int kMostDecimals = 15;

// 2^-(d + 1) has d + 1 decimals, the last a 5: an exact half at d decimals (as a double too).
inline long double HalfAt(int decimals, long double whole) {
  return whole + std::ldexp(1.0L, -(decimals + 1));
}

// The decimals of 2^-(d + 1) at d decimals, rounded up (the half) and down (just below it).
inline const char* const kHalfRoundedUp[kMostDecimals + 1] = {
    "",           "3",           "13",           "063",           "0313",          "01563",
    "007813",     "0039063",     "00195313",     "000976563",     "0004882813",    "00024414063",
    "000122070313", "0000610351563", "00003051757813", "000015258789063"};
inline const char* const kHalfRoundedDown[kMostDecimals + 1] = {
    "",           "2",           "12",           "062",           "0312",          "01562",
    "007812",     "0039062",     "00195312",     "000976562",     "0004882812",    "00024414062",
    "000122070312", "0000610351562", "00003051757812", "000015258789062"};

// "%.*f" of whole + 2^-(d + 1) as a worksheet shows it, `up` on or above the half.
inline std::string HalfText(int decimals, long whole, bool up) {
  if (decimals == 0) return std::to_string(up ? whole + 1 : whole);
  return std::to_string(whole) + "." + (up ? kHalfRoundedUp : kHalfRoundedDown)[decimals];
}

// The same with a comma before every group of three whole digits.
inline std::string GroupedHalfText(int decimals, long whole, bool up) {
  std::string plain = HalfText(decimals, whole, up), grouped;
  size_t digits = std::min(plain.find('.'), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    if (i > 0 && i < digits && (digits - i) % 3 == 0) grouped += ',';
    grouped += plain[i];
  }
  return grouped;
}

// Percent: 2^-(d + 3) × 100 has d + 1 decimals, the last a 5; its text rounded up and down.
inline long double PercentHalfAt(int decimals) {
  return std::ldexp(1.0L, -(decimals + 3));
}
inline const char* const kPercentRoundedUp[kMostDecimals + 1] = {
    "13",           "6.3",           "3.13",           "1.563",           "0.7813",
    "0.39063",      "0.195313",      "0.0976563",      "0.04882813",      "0.024414063",
    "0.0122070313", "0.00610351563", "0.003051757813", "0.0015258789063", "0.00076293945313",
    "0.000381469726563"};
inline const char* const kPercentRoundedDown[kMostDecimals + 1] = {
    "12",           "6.2",           "3.12",           "1.562",           "0.7812",
    "0.39062",      "0.195312",      "0.0976562",      "0.04882812",      "0.024414062",
    "0.0122070312", "0.00610351562", "0.003051757812", "0.0015258789062", "0.00076293945312",
    "0.000381469726562"};

// Scientific: 1 + 2^-(d + 1) with d decimals.
inline std::string ScientificHalfText(int decimals, bool up, const char* exponent) {
  return HalfText(decimals, 1, up) + exponent;
}

}  // namespace fixtures
