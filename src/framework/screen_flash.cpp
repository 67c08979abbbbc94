/*
 * Sets a full-screen tint to a colour at once, then lets a tween fade its alpha to zero.
 */
#include "framework/screen_flash.h"

#include "platform/tween/tween.h"

namespace rowfire {

void ScreenFlash::Start() {
  if (rf::UiImage* tint = image.Get()) tint->SetColor(rf::Color(0.0f));
}

void ScreenFlash::Flash(const rf::Color& color, float seconds) {
  rf::UiImage* tint = image.Get();
  if (!tint) return;
  rf::Tweens::Kill(tint);
  tint->SetColor(color);
  // The setter holds a Ref and tests it, since the image may be destroyed during the fade.
  rf::Ref<rf::UiImage> target(tint);
  const rf::Color clear(color.r, color.g, color.b, 0.0f);
  rf::Tween::To([color] { return color; },
                [target](const rf::Color& c) {
                  if (rf::UiImage* t = target.Get()) t->SetColor(c);
                },
                clear, seconds, tint)
      .Ease(rf::Ease::OutQuad);
}

}  // namespace rowfire
