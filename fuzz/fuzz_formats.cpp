// The money and number formats: any float or double, any format string, and locales of any
// decimal point, group separator and grouping rule (sizes 0, negative or CHAR_MAX included).
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <string>

#include "framework/money_format.h"
#include "framework/number_format.h"

namespace {

class AnyPunct : public std::numpunct<char> {
 public:
  AnyPunct(char point, char separator, std::string grouping)
      : point_(point), separator_(separator), grouping_(std::move(grouping)) {}

 protected:
  char do_decimal_point() const override { return point_; }
  char do_thousands_sep() const override { return separator_; }
  std::string do_grouping() const override { return grouping_; }

 private:
  char point_, separator_;
  std::string grouping_;
};

template <class T>
T AnyBits(FuzzedDataProvider& in) {
  using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
  const Bits bits = in.ConsumeIntegral<Bits>();
  T value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A finite number always prints as digits: never empty, never an exponent or "inf".
void Expect(double value, const std::string& text) {
  if (!std::isfinite(value)) return;
  if (text.empty() || text.find_first_of("0123456789") == std::string::npos ||
      text.find("e+") != std::string::npos || text.find("e-") != std::string::npos ||
      text.find("inf") != std::string::npos || text.find("Inf") != std::string::npos) {
    std::fprintf(stderr, "%.17g printed as \"%s\"\n", value, text.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider in(bytes, size);
  const bool classic = in.ConsumeBool();
  const char point = in.ConsumeIntegral<char>();
  const char separator = in.ConsumeIntegral<char>();
  const std::string grouping = in.ConsumeRandomLengthString(6);
  const std::locale locale =
      classic ? std::locale::classic()
              // the locale owns its facets and deletes this one with its last copy
              : std::locale(std::locale::classic(), new AnyPunct(point, separator, grouping));
  const float money = in.ConsumeBool() ? AnyBits<float>(in) : in.ConsumeFloatingPoint<float>();
  Expect(money, rowfire::MoneyToText(money, locale));
  Expect(money, rowfire::MoneyToTextInt(money, locale));
  const double number = in.ConsumeBool() ? AnyBits<double>(in) : in.ConsumeFloatingPoint<double>();
  const std::string format = in.ConsumeRandomLengthString(12);
  Expect(number, rowfire::FormatNumber(number, format, locale));
  const auto& punct = std::use_facet<std::numpunct<char>>(locale);
  rowfire::GroupDigits(in.ConsumeRemainingBytesAsString(), punct);
  return 0;
}
