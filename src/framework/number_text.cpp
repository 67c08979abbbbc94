/*
 * Writes numbers as plain ungrouped text, using the locale's decimal point where a fraction is
 * printed.
 */
#include "framework/number_text.h"

#include <cmath>
#include <cstdio>

#include "framework/number_format.h"

namespace rowfire {

std::string GeneralNumber(double value, const std::locale& locale) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Negative zero equals 0.0 too, and the assignment replaces it with positive zero.
  if (value == 0.0) value = 0.0;  // no "-0"
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7G", value);
  const char point = std::use_facet<std::numpunct<char>>(locale).decimal_point();
  std::string text = buffer;
  for (char& c : text)
    if (c == '.') c = point;
  return text;
}

std::string GeneralNumber(double value) {
  return GeneralNumber(value, DisplayLocale());
}

std::string IntegerText(int64_t value) {
  return std::to_string(value);
}

std::string TruncatedText(double value) {
  // fmin and fmax skip a NaN, so without this line it would print as the upper limit.
  if (std::isnan(value)) return "0";
  constexpr double kLimit = 9.2e18;  // inside the 64-bit range, so the cast is defined
  return IntegerText(
      static_cast<int64_t>(std::trunc(std::fmax(-kLimit, std::fmin(kLimit, value)))));
}

}  // namespace rowfire
