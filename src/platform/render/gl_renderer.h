#pragma once
// The window-mode renderer: draws the scene's draw list (see draw_list.h) with OpenGL 3.3 into
// the display each frame (frame step 8). Equal meshes are drawn instanced, so the cost in draw
// calls follows the number of distinct mesh and texture pairs, not the number of objects.
#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/render/draw_list.h"

namespace rf {

class Display;

struct RenderStats {
  int draw_calls = 0;  // of the 3D pass
  int batches = 0;     // instanced mesh batches
  int instances = 0;   // mesh instances drawn
  int particles = 0;
  double cpu_ms = 0.0;     // gathering and submitting the 3D pass
  double build_ms = 0.0;   // of which gathering the draw list
  FrameCounters counters;  // what the 3D pass submitted, morph vertex uploads included
};

class GlRenderer : public Subsystem {
 public:
  explicit GlRenderer(Display& display);
  ~GlRenderer() override;

  void Render() override;
  void BeforeSceneUnload() override;

  const RenderStats& Stats() const;
  // Makes every GL object anew (programs, buffers, meshes, textures), after the context was
  // lost and restored; the scene is drawn as before from the next frame.
  void RebuildGpuObjects();
  // The GL texture of a picture (loaded once; a white one when it is missing, logged once).
  unsigned TextureId(const std::string& data_path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rf
