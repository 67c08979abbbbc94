#include "platform/tween/shake_path.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <locale>
#include <sstream>
#include <string_view>

namespace rf {
namespace {
// The duration as it was written. 1.06f is 1.05999994, and 50 points a second of that truncate
// to 52 where 50 x 1.06 makes 53; the shortest decimal form of the float, read as a double, is
// 1.06 again.
// (fmt finds the digits; the browser build's C++ library has no floating-point to_chars.)
// Shortest forms have at most 9 significant digits, so the digits make an exact integer and one
// division or multiplication by an exact power of ten rounds it as a parser would; only forms
// outside that (huge exponents) take the stream, which allocates.
bool ParseShortest(std::string_view text, double& out) {
  size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  i += negative;
  uint64_t digits = 0;
  int scale = 0, count = 0;
  bool fraction = false;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      fraction = true;
      continue;
    }
    if (text[i] < '0' || text[i] > '9' || ++count > 17) return false;
    digits = digits * 10 + uint64_t(text[i] - '0');
    scale -= fraction;
  }
  if (i < text.size()) {  // the exponent
    int exponent = 0;
    const bool signed_exponent = i + 1 < text.size() && (text[i + 1] == '-' || text[i + 1] == '+');
    const bool down = signed_exponent && text[i + 1] == '-';
    if (i + 1 + signed_exponent >= text.size()) return false;
    for (size_t k = i + 1 + signed_exponent; k < text.size(); ++k) {
      if (text[k] < '0' || text[k] > '9') return false;
      exponent = exponent * 10 + (text[k] - '0');
      if (exponent > 400) return false;
    }
    scale += down ? -exponent : exponent;
  }
  constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (count == 0 || scale < -22 || scale > 22 || digits > (uint64_t(1) << 53)) return false;
  const double m = static_cast<double>(digits);
  out = scale < 0 ? m / kPowers[-scale] : m * kPowers[scale];
  if (negative) out = -out;
  return true;
}

double AsWritten(float value) {
  char buffer[64];
  const auto end = fmt::format_to_n(buffer, sizeof buffer, "{}", value);
  double out = value;
  if (end.size < sizeof buffer && ParseShortest(std::string_view(buffer, end.size), out))
    return out;
  std::istringstream text(fmt::format("{}", value));
  text.imbue(std::locale::classic());
  return text >> out ? out : double(value);
}
}  // namespace

void BuildShakePath(ShakePath& path, float duration, float strength, int vibrato, float randomness,
                    bool fade_out, Random& random) {
  const int n = std::max(2, static_cast<int>(static_cast<double>(vibrato) * AsWritten(duration)));
  path.offsets.assign(static_cast<size_t>(n), Vec3(0.0f));
  path.ends.assign(static_cast<size_t>(n), 1.0f);

  // Fractions of the duration, so the path does not depend on the duration itself.
  float end = 0.0f;
  for (int i = 0; i < n - 1; ++i) {
    end += fade_out ? 2.0f * static_cast<float>(i + 1) / static_cast<float>(n * (n + 1))
                    : 1.0f / static_cast<float>(n);
    path.ends[static_cast<size_t>(i)] = end;
  }

  float magnitude = strength;
  float angle = random.Range(0.0f, 360.0f);
  for (int i = 0; i < n - 1; ++i) {
    if (i > 0) angle = angle - 180.0f + random.Range(-randomness, randomness);
    const Quat swing = EulerToQuat(Vec3(0.0f, random.Range(-randomness, randomness), 0.0f));
    const float a = glm::radians(angle);
    path.offsets[static_cast<size_t>(i)] =
        swing * Vec3(magnitude * std::cos(a), magnitude * std::sin(a), 0.0f);
    if (fade_out) magnitude -= strength / static_cast<float>(n);
  }
}

Vec3 ShakePath::OffsetAt(float p) const {
  if (offsets.empty()) return Vec3(0.0f);
  p = std::clamp(p, 0.0f, 1.0f);
  const auto it = std::upper_bound(ends.begin(), ends.end(), p);
  if (it == ends.end()) return offsets.back();
  const size_t i = static_cast<size_t>(it - ends.begin());
  const float begin = i == 0 ? 0.0f : ends[i - 1];
  const Vec3 from = i == 0 ? Vec3(0.0f) : offsets[i - 1];
  const float span = ends[i] - begin;
  const float f = span > 0.0f ? (p - begin) / span : 1.0f;
  return from + (offsets[i] - from) * f;
}

}  // namespace rf
