#pragma once
// The two ways the game prints money and other large numbers, in the display locale:
//   MoneyToText     two decimals, ".00" / ",00" cut: 1500 -> "1.50K", 2000 -> "2K"
//   MoneyToTextInt  whole number with group separators: 999.5 -> "1,000", 1500 -> "2K"
// Both scale by powers of a thousand with the suffixes "", K, M, B, T, aa, ab, ac, ad, ae; a value
// equal to a power moves up (1000 -> "1K"), values below 1000 (all negatives) keep no suffix.
// Rounding is of the scaled value's shortest decimal form, halves away from zero (12.345 ->
// 12.35). From 10^30 up the scale stays at "ae" (1e30 -> "1000ae"); NaN and infinities print as
// "NaN", "Infinity" and "-Infinity".
#include <locale>
#include <string>

namespace rowfire {

std::string MoneyToText(float value);
std::string MoneyToTextInt(float value);
std::string MoneyToText(float value, const std::locale& locale);
std::string MoneyToTextInt(float value, const std::locale& locale);

}  // namespace rowfire
