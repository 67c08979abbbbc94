#pragma once
// The overlay's world-space part, drawn into the 3D scene after it: world texts (facing the
// camera) and world canvases (in their node's plane) as textured quads, depth-tested against the
// scene so nearer objects hide them, fading into the fog like the world (labels a little
// sooner), far ones first. Window mode only; used by the ImGui drawer.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/overlay/layout.h"

struct ImFont;

namespace rf {

class Camera;

struct WorldPassInputs {
  const Scene* scene = nullptr;
  const Camera* camera = nullptr;
  Vec2 screen{0.0f};
  const std::vector<OverlayItem>* items = nullptr;           // world canvases come first
  unsigned font_atlas = 0;                                   // GL texture
  Vec2 white_uv{0.0f};                                       // a white texel of the atlas
  std::function<ImFont*(float pixels)> font_for;             // baked font for a line that tall
  std::function<unsigned(const std::string& path)> texture;  // GL texture of a picture
};

class WorldPass {
 public:
  WorldPass();
  ~WorldPass();
  void Draw(const WorldPassInputs& in);
  // Makes its GL objects anew, after the context was lost and restored.
  void RebuildGpuObjects();
  int DrawCalls() const { return draw_calls_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int draw_calls_ = 0;
};

}  // namespace rf
