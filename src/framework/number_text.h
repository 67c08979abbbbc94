#pragma once
// The plain text forms of numbers that popups and gates print, in the display locale: no group
// separators, "-" for negatives.
//   GeneralNumber  up to 7 significant digits, trailing zeros cut: 2.5 -> "2.5", 35 -> "35",
//                  0.1f + 0.2f -> "0.3", 1.5e9 -> "1.5E+09"; NaN and infinities as "NaN",
//                  "Infinity", "-Infinity".
//   IntegerText    a whole number as it is: -2 -> "-2".
#include <cstdint>
#include <locale>
#include <string>

namespace rowfire {

std::string GeneralNumber(double value);
std::string GeneralNumber(double value, const std::locale& locale);
std::string IntegerText(int64_t value);
// Truncated toward zero (clamped to the 64-bit range; NaN gives 0), then as IntegerText.
std::string TruncatedText(double value);

}  // namespace rowfire
