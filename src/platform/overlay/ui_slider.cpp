/*
 * Converts between a slider's value and its 0..1 fraction.
 */
#include "platform/overlay/ui_slider.h"

#include <algorithm>

namespace rf {

void UiSlider::SetValue(float v) {
  // std::clamp needs its bounds in order, so a range from 10 down to 0 is sorted first.
  value = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

float UiSlider::NormalizedValue() const {
  const float span = maxValue - minValue;
  return span == 0.0f ? 0.0f : std::clamp((value - minValue) / span, 0.0f, 1.0f);
}

void UiSlider::SetNormalizedValue(float t) {
  SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

}  // namespace rf
