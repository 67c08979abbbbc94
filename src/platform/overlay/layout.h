#pragma once
// Layout of the overlay trees: every active node under an enabled canvas gets its rectangle,
// in draw order (canvases by sorting order, then each tree depth first). Pure math, no ImGui, so
// headless runs and tests place and hit-test controls exactly as the window does.
#include <vector>

#include "platform/scene/scene.h"

namespace rf {

class Canvas;

struct OverlayItem {
  Node* node = nullptr;
  const Canvas* canvas = nullptr;
  // Screen canvases: screen pixels (origin bottom-left, y up). World canvases: the canvas node's
  // local x-y plane.
  Vec2 min{0.0f};
  Vec2 max{0.0f};
  Vec2 scale{1.0f};  // units of `min`/`max` per layout unit of this node (for font sizes)
};

// Lays out every canvas of the scene for a screen of `screen` pixels. Writes the screen
// rectangles into the UiRects of screen canvases.
void LayoutOverlay(const Scene& scene, Vec2 screen, std::vector<OverlayItem>& out);

}  // namespace rf
