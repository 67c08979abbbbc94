#pragma once
// Numbers as the player sees them, in the device's locale: "F<n>" fixed point with n decimals,
// "N<n>" / "n<n>" the same with group separators. Unknown formats fall back to "F2".
#include <locale>
#include <string>
#include <string_view>

namespace rowfire {

std::string FormatNumber(double value, std::string_view format);
std::string FormatNumber(double value, std::string_view format, const std::locale& locale);

// The locale numbers are shown in: the user's environment locale, else the classic one.
const std::locale& DisplayLocale();
void SetDisplayLocale(const std::locale& locale);  // tests

std::string FormatFixed(double value, const std::string& format);

// Inserts the locale's group separators into a string of digits ("1234567" -> "1,234,567").
std::string GroupDigits(const std::string& digits, const std::numpunct<char>& punct);

}  // namespace rowfire
