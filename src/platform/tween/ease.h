#pragma once
// Easing curves: progress t in [0, 1] -> eased progress. Every curve gives exactly 0 at t <= 0 and
// exactly 1 at t >= 1; Back and Elastic overshoot in between. OutQuad is the tweens' default.
// Data files name an ease by its enumerator ("OutBack"); ease_codec.h reads and writes that name.
#include <optional>
#include <string_view>

#include "platform/reflect/codec_fwd.h"

namespace rf {

enum class Ease : unsigned char {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);

std::string_view EaseName(Ease ease);
// The ease of that exact name; nothing for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace rf

template <>
struct rf::reflect::Codec<rf::Ease>;  // ease_codec.h
