// The one check of a stored value against its key's rule, shared by the store's reads and by the
// writers that refuse what a read would refuse (the prefs tool, scripts).
#include <fmt/format.h>

#include <cmath>

#include "platform/prefs/prefs_store.h"

namespace rf {
namespace {

// The index counts the alternatives of PrefValue: 0 is int, 1 float, 2 string. The names must keep
// that order, and the index is not range-checked here.
const char* TypeName(size_t index) {
  static constexpr const char* kNames[] = {"an int", "a float", "a string"};
  return kNames[index];
}

double AsNumber(const PrefValue& value) {
  if (const int* i = std::get_if<int>(&value)) return *i;
  if (const float* f = std::get_if<float>(&value)) return *f;
  return 0.0;
}

// Either bound of a rule may be open-ended; a message names only the finite ones.
std::string BoundsText(const PrefRule& rule) {
  // The text starts with a space because RuleText appends it directly. Bounds of 0 and 1000 give "
  // from 0 to 1000", or " above 0 up to 1000" with above_min; two infinite bounds give nothing.
  const bool low = std::isfinite(rule.min);
  const bool high = std::isfinite(rule.max);
  const std::string from = fmt::format("{} {}", rule.above_min ? "above" : "from", rule.min);
  if (low && high) return fmt::format(" {} {} {}", from, rule.above_min ? "up to" : "to", rule.max);
  if (low) return rule.above_min ? " " + from : fmt::format(" of at least {}", rule.min);
  if (high) return fmt::format(" up to {}", rule.max);
  return {};
}

std::string RangeBreach(const PrefRule& rule, double number) {
  if (rule.above_min && number <= rule.min) return fmt::format("not above {}", rule.min);
  if (number >= rule.min && number <= rule.max) return {};
  // The number is known to be out of range here, so when one bound is infinite it must have broken
  // the other, and only that one is named.
  if (!std::isfinite(rule.max)) return fmt::format("below {}", rule.min);
  if (!std::isfinite(rule.min)) return fmt::format("above {}", rule.max);
  return fmt::format("outside {}..{}", rule.min, rule.max);
}

}  // namespace

std::string PrefValueText(const PrefValue& value) {
  if (const std::string* s = std::get_if<std::string>(&value)) return fmt::format("\"{}\"", *s);
  if (const float* f = std::get_if<float>(&value)) return fmt::format("{}", *f);
  return std::to_string(std::get<int>(value));
}

std::string RuleBreach(const PrefRule& rule, const PrefValue& value) {
  // PrefType counts from 1 and variant indices from 0, so Float, which is 2, wants index 1.
  const size_t wanted = static_cast<size_t>(rule.type) - 1;
  if (value.index() != wanted) {
    return fmt::format("is stored as {}, not {}", TypeName(value.index()), TypeName(wanted));
  }
  if (rule.type == PrefType::String) return {};
  const double number = AsNumber(value);
  // This has to precede the range test: positive infinity would pass a rule with an open max,
  // since it is not greater than an infinite bound.
  if (!std::isfinite(number)) return fmt::format("holds {}, not a finite number", number);
  const std::string range = RangeBreach(rule, number);
  if (range.empty()) return {};
  // The text is made from the stored value, not from the widened double, so a float 0.1 shows as
  // 0.1 and not as 0.10000000149011612.
  return fmt::format("holds {}, {}", PrefValueText(value), range);
}

std::string RuleText(const PrefRule& rule) {
  switch (rule.type) {
    case PrefType::Int:
      return "a whole number" + BoundsText(rule);
    case PrefType::Float:
      return "a finite number" + BoundsText(rule);
    case PrefType::String:
      break;
  }
  return "text";
}

}  // namespace rf
