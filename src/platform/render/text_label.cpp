/*
 * Works out the font size of auto-sized labels and converts text alignment to and from its data
 * words.
 */
#include "platform/render/text_label.h"

#include <algorithm>

#include "platform/render/text_label_codec.h"

namespace rf {

float FittedFontSize(const TextLabel& label, Vec2 size_at_one, Vec2 box) {
  if (!label.autoSize) return label.fontSize;
  // The limits may come in either order; std::clamp needs lo <= hi.
  const float lo = std::min(label.fontSizeMin, label.fontSizeMax);
  const float hi = std::max(label.fontSizeMin, label.fontSizeMax);
  // With no text or no box nothing limits the size, and the divisions below are avoided.
  if (size_at_one.x <= 0.0f || size_at_one.y <= 0.0f || box.x <= 0.0f || box.y <= 0.0f) return hi;
  // A text 5 x 1 in a box 100 x 30 gives min(20, 30) = 20.
  const float fit = std::min(box.x / size_at_one.x, box.y / size_at_one.y);
  return std::clamp(fit, lo, hi);
}

}  // namespace rf

namespace rf::reflect {

// After an error v keeps its earlier value.
void Codec<TextAlign>::Read(TextAlign& v, const Json& j, ReadContext& ctx) {
  const std::string text = j.is_string() ? j.get<std::string>() : "";
  if (text == "left")
    v = TextAlign::Left;
  else if (text == "center")
    v = TextAlign::Center;
  else if (text == "right")
    v = TextAlign::Right;
  else
    ctx.Error("expected \"left\", \"center\" or \"right\"");
}

Json Codec<TextAlign>::Write(const TextAlign& v, const WriteContext&) {
  switch (v) {
    case TextAlign::Left:
      return "left";
    case TextAlign::Right:
      return "right";
    default:
      return "center";
  }
}

}  // namespace rf::reflect
