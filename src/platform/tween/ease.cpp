/*
 * Maps linear progress to eased progress and converts curves to and from their names. Evaluate
 * settles both ends itself and hands the open range between them to a formula or one of the
 * helpers, which therefore need not be exact at 0 and 1. EaseName and ParseEase share one table
 * indexed by enumerator, and the codec reads data through ParseEase.
 */
#include "platform/tween/ease.h"

#include <array>
#include <cmath>
#include <numbers>

#include "platform/tween/ease_codec.h"

namespace rf {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // overshoot of about 10%

float Pow(float t, int n) {
  float r = 1.0f;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}
float InPow(float t, int n) {
  return Pow(t, n);
}
// The In curve turned half a circle: time runs backwards and the result is taken from 1.
float OutPow(float t, int n) {
  return 1.0f - Pow(1.0f - t, n);
}
float InOutPow(float t, int n) {
  // The factor 2^(n-1) makes the halves meet at 0.5. For n = 2 the left gives 2 * 0.25 = 0.5 and
  // the right 1 - 1/2 = 0.5.
  return t < 0.5f ? Pow(2.0f, n - 1) * Pow(t, n) : 1.0f - Pow(-2.0f * t + 2.0f, n) / 2.0f;
}

// Four parabolas that touch 1 where they join. The scale is 2.75 squared, so the first reaches 1
// at t = 1/2.75. Each later one is centred by shifting t and raised to its low point: in the
// second, the edges lie 0.5/2.75 from the centre, giving 0.25 + 0.75 = 1.
float OutBounce(float t) {
  constexpr float kBounceScale = 7.5625f;
  constexpr float kBounceSpan = 2.75f;
  if (t < 1.0f / kBounceSpan) return kBounceScale * t * t;
  if (t < 2.0f / kBounceSpan) {
    t -= 1.5f / kBounceSpan;
    return kBounceScale * t * t + 0.75f;
  }
  if (t < 2.5f / kBounceSpan) {
    t -= 2.25f / kBounceSpan;
    return kBounceScale * t * t + 0.9375f;
  }
  t -= 2.625f / kBounceSpan;
  return kBounceScale * t * t + 0.984375f;
}

// Negative until t passes kBack / (kBack + 1), about 0.63: at t = 0.5 it gives about -0.088.
float InBack(float t) {
  return t * t * ((kBack + 1.0f) * t - kBack);
}
float OutBack(float t) {
  const float u = t - 1.0f;
  return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
}
float InOutBack(float t) {
  constexpr float kOvershoot = kBack * 1.525f;
  const float u = 2.0f * t;
  // Both halves reach 0.5 in the middle whatever the overshoot, because its terms cancel at u = 1
  // and at v = -1.
  if (t < 0.5f) return u * u * ((kOvershoot + 1.0f) * u - kOvershoot) / 2.0f;
  const float v = u - 2.0f;
  return (v * v * ((kOvershoot + 1.0f) * v + kOvershoot) + 2.0f) / 2.0f;
}

// A sine with a period of 0.3 in t under a growing exponential. The phase makes it end on 1, but
// at t = 0 the formula gives about -0.0005, which Evaluate replaces with 0.
float InElastic(float t) {
  constexpr float kElasticStep = 2.0f * kPi / 3.0f;
  return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElasticStep);
}
float OutElastic(float t) {
  constexpr float kElasticStep = 2.0f * kPi / 3.0f;
  return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * kElasticStep) + 1.0f;
}
float InOutElastic(float t) {
  constexpr float kElasticStep = 2.0f * kPi / 4.5f;
  // One sine serves both halves. At t = 0.5 it is -1, so both branches give 0.5 there.
  const float s = std::sin((20.0f * t - 11.125f) * kElasticStep);
  if (t < 0.5f) return -(std::exp2(20.0f * t - 10.0f) * s) / 2.0f;
  return std::exp2(-20.0f * t + 10.0f) * s / 2.0f + 1.0f;
}

float InOutExpo(float t) {
  if (t < 0.5f) return std::exp2(20.0f * t - 10.0f) / 2.0f;
  return (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
}

// A quarter circle, defined only up to t = 1, beyond which the root would be of a negative number.
// At t = 0.6 it gives 1 - 0.8 = 0.2.
float InCirc(float t) {
  return 1.0f - std::sqrt(1.0f - t * t);
}
float OutCirc(float t) {
  return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
}
float InOutCirc(float t) {
  if (t < 0.5f) return InCirc(2.0f * t) / 2.0f;
  return (OutCirc(2.0f * t - 1.0f) + 1.0f) / 2.0f;
}

// Must stay in the order of the Ease enumerators, since positions are cast to and from them. These
// strings are also what data files contain, so changing one breaks existing data.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",    "OutQuad",
    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",   "OutQuart",
    "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",    "OutExpo",
    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic", "OutElastic",
    "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",  "OutBounce",
    "InOutBounce",
};

}  // namespace

float Evaluate(Ease ease, float t) {
  // Besides clamping, this makes the ends exact: OutExpo's formula would stop at about 0.999 for t
  // = 1.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InQuad:
      return InPow(t, 2);
    case Ease::OutQuad:
      return OutPow(t, 2);
    case Ease::InOutQuad:
      return InOutPow(t, 2);
    case Ease::InCubic:
      return InPow(t, 3);
    case Ease::OutCubic:
      return OutPow(t, 3);
    case Ease::InOutCubic:
      return InOutPow(t, 3);
    case Ease::InQuart:
      return InPow(t, 4);
    case Ease::OutQuart:
      return OutPow(t, 4);
    case Ease::InOutQuart:
      return InOutPow(t, 4);
    case Ease::InQuint:
      return InPow(t, 5);
    case Ease::OutQuint:
      return OutPow(t, 5);
    case Ease::InOutQuint:
      return InOutPow(t, 5);
    case Ease::InExpo:
      return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo:
      return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      return InOutExpo(t);
    case Ease::InCirc:
      return InCirc(t);
    case Ease::OutCirc:
      return OutCirc(t);
    case Ease::InOutCirc:
      return InOutCirc(t);
    case Ease::InElastic:
      return InElastic(t);
    case Ease::OutElastic:
      return OutElastic(t);
    case Ease::InOutElastic:
      return InOutElastic(t);
    case Ease::InBack:
      return InBack(t);
    case Ease::OutBack:
      return OutBack(t);
    case Ease::InOutBack:
      return InOutBack(t);
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // Each half is a bounce at double speed and half height. At t = 0.25, OutBounce(0.5) is
      // 0.765625, so the result is about 0.117.
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                      : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
  }
  // Reached only by a value outside the enumerators, which is treated as linear.
  return t;
}

std::string_view EaseName(Ease ease) {
  const auto i = static_cast<size_t>(ease);
  // An out-of-range value gets the name of the default ease, so what is written can still be
  // parsed.
  return i < kNames.size() ? kNames[i] : std::string_view("OutQuad");
}

std::optional<Ease> ParseEase(std::string_view name) {
  // The match is exact, including case, and the position found is the enumerator's value.
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Ease>(i);
  return std::nullopt;
}

}  // namespace rf

namespace rf::reflect {

void Codec<Ease>::Read(Ease& v, const Json& j, ReadContext& ctx) {
  if (!j.is_string())
    return ctx.Error(std::string("expected an ease name (\"OutQuad\"), found ") + JsonTypeName(j));
  const std::optional<Ease> ease = ParseEase(j.get<std::string>());
  if (!ease) return ctx.Error("unknown ease \"" + j.get<std::string>() + "\"");
  // Assigned only once both checks have passed, so after an error v still holds what the caller
  // put there.
  v = *ease;
}

}  // namespace rf::reflect
