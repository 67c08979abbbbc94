#include "framework/money_format.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>

#include "framework/number_format.h"

namespace rowfire {
namespace {

constexpr std::array<const char*, 10> kSuffixes = {"",   "K",  "M",  "B",  "T",
                                                   "aa", "ab", "ac", "ad", "ae"};
// 10^(3k) as floats, the thresholds the scale step compares with.
constexpr std::array<float, 11> kPowers = {1.0f,  1e3f,  1e6f,  1e9f,  1e12f, 1e15f,
                                           1e18f, 1e21f, 1e24f, 1e27f, 1e30f};

struct Scaled {
  float mantissa = 0.0f;
  const char* suffix = "";
};

Scaled Scale(float value) {
  size_t step = 0;
  // The table ends at "ae": past it the mantissa grows instead of running off the table.
  while (step + 1 < kSuffixes.size()) {
    if (std::isnan(value) || kPowers[step + 1] > value) break;
    ++step;
  }
  return {value / kPowers[step], kSuffixes[step]};
}

struct Decimal {
  bool negative = false;
  std::string whole;     // digits, no sign
  std::string fraction;  // exactly the requested number of digits
};

// The shortest decimal that reads back as `value`, written out without an exponent
// ("0.0000001", not "1e-07"). fmt finds the digits; the browser build's C++ library has no
// floating-point to_chars.
std::string ShortestFixed(float value) {
  const std::string text = fmt::format("{}", value);
  const size_t e = text.find('e');
  if (e == std::string::npos) return text;
  const bool negative = text[0] == '-';
  std::string mantissa = text.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
  const size_t dot = mantissa.find('.');
  const int whole_digits = static_cast<int>(dot == std::string::npos ? mantissa.size() : dot);
  if (dot != std::string::npos) mantissa.erase(dot, 1);
  const int point = whole_digits + std::stoi(text.substr(e + 1));
  const int size = static_cast<int>(mantissa.size());
  std::string out;
  if (point <= 0)
    out = "0." + std::string(-point, '0') + mantissa;
  else if (point >= size)
    out = mantissa + std::string(point - size, '0');
  else
    out = mantissa.substr(0, point) + "." + mantissa.substr(point);
  return negative ? "-" + out : out;
}

// Adds one unit in the last place of a digit string; true when it carried out of the front.
bool Increment(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

// `value` rounded to `decimals` places from its shortest decimal form (the digits a player would
// read off it), halves away from zero. Binary rounding of the float itself would turn 1.005 into
// 1.00 because the float lies a hair below 1.005.
Decimal Round(float value, int decimals) {
  std::string text = ShortestFixed(value);
  Decimal out;
  out.negative = !text.empty() && text[0] == '-';
  if (out.negative) text.erase(0, 1);
  const size_t dot = text.find('.');
  out.whole = text.substr(0, dot);
  std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  const bool round_up = fraction.size() > size_t(decimals) && fraction[decimals] >= '5';
  fraction.resize(decimals, '0');
  if (round_up) {
    std::string digits = out.whole + fraction;
    if (Increment(digits)) digits.insert(digits.begin(), '1');
    out.whole = digits.substr(0, digits.size() - decimals);
    fraction = digits.substr(digits.size() - decimals);
  }
  out.fraction = fraction;
  if (out.whole.find_first_not_of('0') == std::string::npos &&
      out.fraction.find_first_not_of('0') == std::string::npos)
    out.negative = false;  // no "-0"
  return out;
}

const char* NonFinite(float value) {
  if (std::isnan(value)) return "NaN";
  return value > 0 ? "Infinity" : "-Infinity";
}

}  // namespace

std::string MoneyToText(float value, const std::locale& locale) {
  const Scaled scaled = Scale(value);
  if (!std::isfinite(scaled.mantissa)) return NonFinite(scaled.mantissa);
  const Decimal d = Round(scaled.mantissa, 2);
  const auto& punct = std::use_facet<std::numpunct<char>>(locale);
  std::string text = (d.negative ? "-" : "") + d.whole + punct.decimal_point() + d.fraction;
  const size_t n = text.size();
  if (text.compare(n - 2, 2, "00") == 0 && (text[n - 3] == '.' || text[n - 3] == ','))
    text.resize(n - 3);
  return text + scaled.suffix;
}

std::string MoneyToTextInt(float value, const std::locale& locale) {
  const Scaled scaled = Scale(value);
  if (!std::isfinite(scaled.mantissa)) return NonFinite(scaled.mantissa);
  const Decimal d = Round(scaled.mantissa, 0);
  const auto& punct = std::use_facet<std::numpunct<char>>(locale);
  return (d.negative ? "-" : "") + GroupDigits(d.whole, punct) + scaled.suffix;
}

std::string MoneyToText(float value) {
  return MoneyToText(value, DisplayLocale());
}
std::string MoneyToTextInt(float value) {
  return MoneyToTextInt(value, DisplayLocale());
}

}  // namespace rowfire
