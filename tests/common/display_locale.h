#pragma once
// Locales for tests of the numbers the player sees: a scope that sets the display locale and puts
// the previous one back, and a real system locale with a decimal comma where the machine has one.
#include <locale.h>

#include <clocale>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>

#include "framework/number_format.h"

namespace rowfire::testing {

class DisplayLocaleScope {
 public:
  explicit DisplayLocaleScope(const std::locale& locale) : previous_(DisplayLocale()) {
    SetDisplayLocale(locale);
  }
  ~DisplayLocaleScope() { SetDisplayLocale(previous_); }
  DisplayLocaleScope(const DisplayLocaleScope&) = delete;
  DisplayLocaleScope& operator=(const DisplayLocaleScope&) = delete;

 private:
  std::locale previous_;
};

// The names tried by DecimalCommaLocale, for the skip message.
inline constexpr const char* kDecimalCommaLocales =
    "de_DE.UTF-8 de_DE.utf8 de_DE fr_FR.UTF-8 fr_FR.utf8 nl_NL.UTF-8 es_ES.UTF-8 it_IT.UTF-8";

// The first installed locale of kDecimalCommaLocales whose decimal mark is ",", probed with
// newlocale so that a missing one costs no exception; none on a machine with only C locales.
inline std::optional<std::locale> DecimalCommaLocale() {
  std::string names = kDecimalCommaLocales;
  size_t at = 0;
  while (at < names.size()) {
    const size_t end = std::min(names.find(' ', at), names.size());
    const std::string name = names.substr(at, end - at);
    at = end + 1;
    locale_t probe = newlocale(LC_NUMERIC_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (!probe) continue;
    freelocale(probe);
    try {
      std::locale candidate(name);
      if (std::use_facet<std::numpunct<char>>(candidate).decimal_point() == ',') return candidate;
    } catch (const std::runtime_error&) {
    }
  }
  return std::nullopt;
}

}  // namespace rowfire::testing
