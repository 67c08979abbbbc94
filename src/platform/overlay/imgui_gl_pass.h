#pragma once
// Draws Dear ImGui's draw data with GL, in place of the ImGui backend's renderer: that one reads
// back a dozen pieces of GL state every frame to restore them afterwards, and in the browser each
// read waits for the GPU process. This pass sets the state it needs and leaves it for the 3D
// renderer, which sets its own at the start of the next frame (viewport, scissor, culling,
// depth, blending). It owns the font atlas texture as well.
#include <memory>

struct ImDrawData;

namespace rf {

class ImGuiGlPass {
 public:
  ImGuiGlPass();
  ~ImGuiGlPass();
  ImGuiGlPass(const ImGuiGlPass&) = delete;
  ImGuiGlPass& operator=(const ImGuiGlPass&) = delete;

  void Draw(const ImDrawData& data);
  // Makes the program, buffers and font texture anew, after the GL context came back.
  void RebuildGpuObjects();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rf
