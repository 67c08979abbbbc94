#pragma once
// Window mode's overlay drawer: world texts in the 3D scene (see world_text_pass.h), world
// canvases projected through the main camera, then the screen canvases, then the debug panel
// (F1), all with Dear ImGui draw lists in the renderer's GL context. Fonts: DejaVu Sans Bold baked
// at several sizes; a label uses the nearest baked size at or above its drawn size.
#include <memory>
#include <string>
#include <vector>

#include "platform/overlay/overlay.h"

namespace rf {

class Display;
class GlRenderer;

class ImGuiDrawer : public OverlayDrawer {
 public:
  ImGuiDrawer(Display& display, GlRenderer& renderer, Overlay& overlay);
  ~ImGuiDrawer() override;
  void Draw(const std::vector<OverlayItem>& items, Vec2 screen) override;
  void RebuildGpuObjects() override;

  // ImGui draw commands of the last frame.
  int DrawCalls() const { return draw_calls_; }

  static constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;  // ImGui types stay out of this header
  int draw_calls_ = 0;
};

}  // namespace rf
