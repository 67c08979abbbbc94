#include "platform/tween/shake_path.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace rf {
namespace {
// The duration as it was written. 1.06f is 1.05999994, and 50 points a second of that truncate
// to 52 where 50 x 1.06 makes 53; the shortest decimal form of the float, read as a double, is
// 1.06 again.
// (fmt finds the digits; the browser build's C++ library has no floating-point to_chars.)
double AsWritten(float value) {
  std::istringstream text(fmt::format("{}", value));
  text.imbue(std::locale::classic());
  double out = value;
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
