#pragma once
// A full-screen tint over the run that flares and fades: the screen's answer to a gate passed,
// red for a bad one. Its image starts clear and takes no taps.
#include "framework/singleton.h"
#include "platform/overlay/ui_image.h"

namespace rowfire {

class ScreenFlash : public Singleton<ScreenFlash> {
 public:
  rf::Ref<rf::UiImage> image;  // editor-set: a full-screen overlay image

  void Start() override;
  // The tint jumps to `color` (its alpha the peak) and fades out over `seconds`; a new flash
  // replaces one still fading.
  void Flash(const rf::Color& color, float seconds);
};

}  // namespace rowfire
