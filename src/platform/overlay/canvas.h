#pragma once
// The root of an overlay tree. A screen canvas covers the window: its layout units are pixels of
// `referenceResolution`, scaled to the real window by matching its width and height in the ratio
// `matchWidthOrHeight` (0: width, 1: height, between: a geometric blend). A world canvas lies in
// its node's x-y plane instead, one layout unit per metre of the node's local space (scale the
// node down to use pixel-like sizes), and is drawn where the camera sees it.
#include "platform/scene/node.h"

namespace rf {

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;  // higher draws on top and gets the pointer first
  bool worldSpace = false;

  // Screen pixels per layout unit on a screen of `screen` pixels.
  float ScaleFactor(Vec2 screen) const;
};

}  // namespace rf
