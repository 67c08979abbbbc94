/*
 * Turns numbers into text for a given locale or the shared display locale. FormatNumber reads the
 * format, prints the absolute value with snprintf, then joins the parts again with the locale's
 * separators and a sign. The display locale is one shared object, so a change through
 * SetDisplayLocale shows in later calls that name no locale.
 */
#include "framework/number_format.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rowfire {
namespace {

// Built on first use; std::locale("") throws when the environment names a locale the system lacks.
std::locale& display_locale() {
  static std::locale loc = [] {
    try {
      return std::locale("");
    } catch (const std::runtime_error&) {
      return std::locale::classic();
    }
  }();
  return loc;
}

}  // namespace

// The last group size repeats (3, or 3 then 2, ...); CHAR_MAX or 0 ends grouping.
std::string GroupDigits(const std::string& digits, const std::numpunct<char>& punct) {
  const std::string grouping = punct.grouping();
  std::string reversed;
  size_t rule = 0;
  int in_group = 0;
  // With group sizes 3 then 2, 1234567 is walked from the right: 765, separator, 43, separator,
  // 21, which reversed reads 12,34,567.
  for (size_t i = digits.size(); i-- > 0;) {
    const int size = grouping.empty() ? 0 : grouping[std::min(rule, grouping.size() - 1)];
    if (size > 0 && size != CHAR_MAX && in_group == size) {
      reversed.push_back(punct.thousands_sep());
      in_group = 0;
      ++rule;
    }
    reversed.push_back(digits[i]);
    ++in_group;
  }
  return {reversed.rbegin(), reversed.rend()};
}

const std::locale& DisplayLocale() {
  return display_locale();
}
void SetDisplayLocale(const std::locale& locale) {
  display_locale() = locale;
}

std::string FormatNumber(double value, std::string_view format, const std::locale& locale) {
  char kind = format.empty() ? 'F' : format[0];
  int decimals = 2;
  if (format.size() > 1)
    decimals = std::clamp(std::atoi(std::string(format.substr(1)).c_str()), 0, 15);
  const bool grouped = kind == 'N' || kind == 'n';
  if (!grouped && kind != 'F' && kind != 'f') decimals = 2;
  if (!std::isfinite(value))
    return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");

  // The largest double has 309 digits before the point, so with at most 15 decimals the text fits.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(value));
  std::string text = buffer;
  const size_t dot = text.find('.');
  std::string whole = text.substr(0, dot);
  std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  const auto& punct = std::use_facet<std::numpunct<char>>(locale);
  if (grouped) whole = GroupDigits(whole, punct);
  // The sign follows the rounded text: -0.004 with two decimals prints 0.00, not -0.00.
  const bool negative = value < 0 && std::stod(text) != 0.0;
  std::string out = (negative ? "-" : "") + whole;
  if (!fraction.empty()) out += punct.decimal_point() + fraction;
  return out;
}

std::string FormatNumber(double value, std::string_view format) {
  return FormatNumber(value, format, DisplayLocale());
}

std::string FormatFixed(double value, const std::string& format) {
  return FormatNumber(value, format);
}

}  // namespace rowfire
