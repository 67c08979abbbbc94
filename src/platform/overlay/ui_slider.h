#pragma once
// A horizontal bar showing a value between minValue and maxValue: the track in backgroundColor,
// the filled part in fillColor. An interactable slider follows the pointer while it is held on it.
#include "platform/scene/node.h"

namespace rf {

class UiSlider : public Component {
 public:
  float value = 0.0f;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  rf::Color backgroundColor{0.0f, 0.0f, 0.0f, 0.35f};
  rf::Color fillColor{0.36f, 0.85f, 0.42f, 1.0f};
  float cornerRadius = 0.0f;
  bool interactable = false;

  float Value() const { return value; }
  void SetValue(float v);  // clamped to the range
  // 0 at minValue, 1 at maxValue.
  float NormalizedValue() const;
  void SetNormalizedValue(float t);
};

}  // namespace rf
