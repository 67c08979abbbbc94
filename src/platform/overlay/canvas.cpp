/*
 * Blends the width and height ratios as logarithms, so that opposite changes cancel: double width
 * and half height at an even match give scale 1.
 */
#include "platform/overlay/canvas.h"

#include <algorithm>
#include <cmath>

namespace rf {

float Canvas::ScaleFactor(Vec2 screen) const {
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
  const float w = std::log2(std::max(1.0f, screen.x) / referenceResolution.x);
  const float h = std::log2(std::max(1.0f, screen.y) / referenceResolution.y);
  return std::exp2(w + (h - w) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
}

}  // namespace rf
