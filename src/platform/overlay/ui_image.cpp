/*
 * Clamps an image's fill amount and converts fill methods to and from their names in JSON.
 */
#include "platform/overlay/ui_image.h"

#include <algorithm>

#include "platform/overlay/ui_image_codec.h"

namespace rf {

void UiImage::SetFillAmount(float f) {
  fillAmount = std::clamp(f, 0.0f, 1.0f);
}

}  // namespace rf

namespace rf::reflect {

void Codec<FillMethod>::Read(FillMethod& v, const Json& j, ReadContext& ctx) {
  // Anything but a string becomes empty text, which matches no name and ends in the same error; v
  // then keeps the value it had.
  const std::string text = j.is_string() ? j.get<std::string>() : "";
  if (text == "horizontal")
    v = FillMethod::Horizontal;
  else if (text == "vertical")
    v = FillMethod::Vertical;
  else if (text == "radial")
    v = FillMethod::Radial;
  else
    ctx.Error("expected \"horizontal\", \"vertical\" or \"radial\"");
}

Json Codec<FillMethod>::Write(const FillMethod& v, const WriteContext&) {
  switch (v) {
    case FillMethod::Vertical:
      return "vertical";
    case FillMethod::Radial:
      return "radial";
    default:
      return "horizontal";
  }
}

}  // namespace rf::reflect
