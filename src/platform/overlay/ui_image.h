#pragma once
// A filled rectangle or picture on the overlay: colour (multiplies the picture), optional
// rounded corners, and a fill amount that shows only part of it (horizontal, vertical or
// radial), as progress bars and countdowns do.
#include "platform/reflect/codec_fwd.h"
#include "platform/render/texture.h"
#include "platform/scene/node.h"

namespace rf {

enum class FillMethod { Horizontal, Vertical, Radial };

class UiImage : public Component {
 public:
  TextureRef sprite;
  rf::Color color{1.0f};
  float fillAmount = 1.0f;
  FillMethod fillMethod = FillMethod::Horizontal;
  bool fillFromEnd = false;   // fill from the right (top) instead of the left (bottom)
  float cornerRadius = 0.0f;  // layout units
  bool raycastTarget = true;  // takes the pointer (and hides what is under it from it)

  rf::Color Color() const { return color; }
  void SetColor(const rf::Color& c) { color = c; }
  float Alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  float FillAmount() const { return fillAmount; }
  void SetFillAmount(float f);  // clamped to 0..1
  const TextureRef& Picture() const { return sprite; }
  void SetPicture(TextureRef picture) { sprite = std::move(picture); }
};

}  // namespace rf

template <>
struct rf::reflect::Codec<rf::FillMethod>;  // ui_image_codec.h
