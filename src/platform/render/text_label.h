#pragma once
// What a text label shows and how: shared by screen texts (UiText) and world texts (WorldText).
// With auto-size, the largest font size in [fontSizeMin, fontSizeMax] that fits the label's box
// is used. An outline (in pixels at the drawn size) or a drop shadow keeps it readable over the
// scene.
#include <string>

#include "platform/reflect/codec_fwd.h"
#include "platform/scene/node.h"

namespace rf {

enum class TextAlign { Left, Center, Right };

class TextLabel : public Component {
 public:
  std::string text;
  rf::Color color{1.0f};
  float fontSize = 36.0f;
  bool autoSize = false;
  float fontSizeMin = 10.0f;
  float fontSizeMax = 72.0f;
  TextAlign alignment = TextAlign::Center;
  float outlineWidth = 0.0f;
  rf::Color outlineColor{0.0f, 0.0f, 0.0f, 0.85f};
  bool shadow = false;

  const std::string& Text() const { return text; }
  void SetText(std::string t) { text = std::move(t); }
  rf::Color Color() const { return color; }
  void SetColor(const rf::Color& c) { color = c; }
  float Alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  float FontSize() const { return fontSize; }
  void SetFontSize(float s) { fontSize = s; }
  float FontSizeMax() const { return fontSizeMax; }
  void SetFontSizeMax(float s) { fontSizeMax = s; }
};

// Font size that fits a text `width` x `height` big at size 1 into `box`, within the label's
// limits; the label's own size when auto-size is off.
float FittedFontSize(const TextLabel& label, Vec2 size_at_one, Vec2 box);

// World-space text that always faces the camera. fontSize is the height of a line in metres
// (times the node's scale); the box for auto-size is a UiRect on the same node, in metres.
class WorldText : public TextLabel {
 public:
  WorldText() {
    fontSize = 1.0f;
    fontSizeMin = 0.1f;
    fontSizeMax = 1.0f;
    outlineWidth = 2.0f;
  }
};

}  // namespace rf

template <>
struct rf::reflect::Codec<rf::TextAlign>;  // text_label_codec.h
