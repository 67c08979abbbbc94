// The two money formats: scale and suffix, rounding, trailing-zero cut and the locale's marks.
#include "framework/money_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/display_locale.h"
#include "framework/number_format.h"

namespace rowfire {
namespace {

class Punct : public std::numpunct<char> {
 public:
  Punct(char decimal, char group, std::string grouping)
      : decimal_(decimal), group_(group), grouping_(std::move(grouping)) {}

 protected:
  char do_decimal_point() const override { return decimal_; }
  char do_thousands_sep() const override { return group_; }
  std::string do_grouping() const override { return grouping_; }

 private:
  char decimal_;
  char group_;
  std::string grouping_;
};

// The locale takes ownership of the facet (it is reference counted by the locale).
std::locale Locale(char decimal, char group, std::string grouping = "\3") {
  return std::locale(std::locale::classic(), new Punct(decimal, group, std::move(grouping)));
}

const std::locale kEnglish = Locale('.', ',');
const std::locale kGerman = Locale(',', '.');

TEST(MoneyFormatTest, ExampleTable) {
  struct Case {
    float value;
    const char* text;
    const char* whole;
  } cases[] = {
      {0, "0", "0"},
      {12.5f, "12.50", "13"},
      {999, "999", "999"},
      {999.5f, "999.50", "1,000"},
      {1000, "1K", "1K"},
      {1500, "1.50K", "2K"},
      {12345, "12.35K", "12K"},
      {999999, "1000K", "1,000K"},
      {1000000, "1M", "1M"},
      {1234000, "1.23M", "1M"},
      {2500000000.0f, "2.50B", "3B"},
      {-5000, "-5000", "-5,000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoneyToText(c.value, kEnglish), c.text) << c.value;
    EXPECT_EQ(MoneyToTextInt(c.value, kEnglish), c.whole) << c.value;
  }
}

TEST(MoneyFormatTest, ScaleRoundingAndRange) {
  struct Case {
    float value;
    const char* text;
    const char* whole;
  } cases[] = {
      {1000.4f, "1K", "1K"},  // scaled 1.0004 rounds to 1.00, which is cut
      {1005, "1.01K", "1K"},  // the digits 1.005, not the float a hair below them
      {0.125f, "0.13", "0"},  // halves go away from zero
      {0.5f, "0.50", "1"},
      {-2.5f, "-2.50", "-3"},
      {-0.004f, "0", "0"},  // no "-0"
      {-1234567, "-1234567", "-1,234,567"},
      // Digits whose shortest form has an exponent are written out before they are rounded.
      {0.00001f, "0", "0"},
      {0.0000625f, "0", "0"},
      {-1e20f, "-100000000000000000000", "-100,000,000,000,000,000,000"},
      {-1.5e17f, "-150000000000000000", "-150,000,000,000,000,000"},
      {1e12f, "1T", "1T"},
      {1e15f, "1aa", "1aa"},
      {2.5e27f, "2.50ae", "3ae"},
      {1e30f, "1000ae", "1,000ae"},  // past the table the scale stays at its last suffix
      {std::nanf(""), "NaN", "NaN"},
      {std::numeric_limits<float>::infinity(), "Infinity", "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity", "-Infinity"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoneyToText(c.value, kEnglish), c.text) << c.value;
    EXPECT_EQ(MoneyToTextInt(c.value, kEnglish), c.whole) << c.value;
  }
}

TEST(MoneyFormatTest, LocaleMarks) {
  EXPECT_EQ(MoneyToText(2000, kGerman), "2K");
  EXPECT_EQ(MoneyToText(1500, kGerman), "1,50K");
  EXPECT_EQ(MoneyToText(-5000, kGerman), "-5000") << "no group separators in the decimal format";
  EXPECT_EQ(MoneyToTextInt(999.5f, kGerman), "1.000");
  EXPECT_EQ(MoneyToTextInt(-12345678, Locale('.', ',', "\3\2")), "-1,23,45,678");
  EXPECT_EQ(MoneyToTextInt(-12345678, std::locale::classic()), "-12345678") << "C groups nothing";
}

TEST(MoneyFormatTest, DefaultsToTheDisplayLocale) {
  testing::DisplayLocaleScope german(kGerman);
  EXPECT_EQ(MoneyToText(1500), "1,50K");
  EXPECT_EQ(MoneyToTextInt(999.5f), "1.000");
}

// The machine's own locales, not hand-made facets: the classic one with ".", and a real one with
// "," where one is installed (built with newlocale; the test says so when it has to skip).
TEST(MoneyFormatTest, SystemLocalesWithAPointAndWithAComma) {
  struct Case {
    float value;
    const char* point;  // classic: "." and no group separators
    const char* comma;  // a decimal-comma locale: "," and "." between groups of three
  };
  const Case cases[] = {
      {1500, "1.50K", "1,50K"},
      {12345, "12.35K", "12,35K"},
      {2000, "2K", "2K"},
      {999.5f, "999.50", "999,50"},
  };
  const Case whole[] = {{999.5f, "1000", "1.000"}, {-12345678, "-12345678", "-12.345.678"}};
  for (const Case& c : cases) EXPECT_EQ(MoneyToText(c.value, std::locale::classic()), c.point);
  for (const Case& c : whole) EXPECT_EQ(MoneyToTextInt(c.value, std::locale::classic()), c.point);

  const std::optional<std::locale> comma = testing::DecimalCommaLocale();
  if (!comma)
    GTEST_SKIP() << "no locale with a decimal comma is installed (tried "
                 << testing::kDecimalCommaLocales << "); the \",\" half is not checked";
  for (const Case& c : cases) EXPECT_EQ(MoneyToText(c.value, *comma), c.comma) << c.value;
  for (const Case& c : whole) EXPECT_EQ(MoneyToTextInt(c.value, *comma), c.comma) << c.value;
  testing::DisplayLocaleScope scope(*comma);
  EXPECT_EQ(MoneyToText(1500), "1,50K");
}

}  // namespace
}  // namespace rowfire
