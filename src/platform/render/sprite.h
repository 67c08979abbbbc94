#pragma once
// A flat picture in the world, in its node's x-y plane (turn the node to face the camera, or set
// `billboard`), `size` metres wide and tall before the node's scale.
#include "platform/render/texture.h"
#include "platform/scene/node.h"

namespace rf {

class Sprite : public Component {
 public:
  TextureRef sprite;  // empty: a plain quad of the colour
  rf::Color color{1.0f};
  Vec2 size{1.0f, 1.0f};
  bool billboard = false;  // always face the camera

  rf::Color Color() const { return color; }
  void SetColor(const rf::Color& c) { color = c; }
  float Alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  const TextureRef& Picture() const { return sprite; }
  void SetPicture(TextureRef picture) { sprite = std::move(picture); }
};

}  // namespace rf
