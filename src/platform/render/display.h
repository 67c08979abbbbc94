#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context (in the browser build: the
// page's canvas with WebGL 2) and the Dear ImGui context that the overlay draws with. One per
// process at a time; everything GL is created after it and destroyed before it.
#include <memory>
#include <string>

#include "platform/render/texture.h"
#include "platform/scene/node.h"

namespace rf {

struct DisplayOptions {
  std::string title = "Rowfire";
  int width = 540;  // portrait
  int height = 960;
  bool resizable = true;
  bool vsync = true;
  bool hidden = false;  // for screenshots without showing a window
};

class Display {
 public:
  // Opens the window; null with `error` set when there is no display or no GL 3.3.
  static std::unique_ptr<Display> Open(const DisplayOptions& options, std::string& error);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Size of the GL drawable in pixels (differs from the window size on high-density screens).
  Vec2 DrawableSize() const;
  // Window points to drawable pixels.
  float PixelScale() const;
  void Swap();
#ifdef __EMSCRIPTEN__
  // The page lays the canvas out (portrait, 9:16 on a wide screen); this gives the window and
  // its drawing buffer that size in device pixels (up to a device scale of 2 and about 2.5
  // megapixels), so the picture stays sharp on dense phone screens and the overlay, pointer and
  // picture agree on the size. Called every frame.
  void FitToPage();
#endif
  // The back buffer as drawn so far this frame, rows from the top.
  bool ReadPixels(Image& out) const;
  // The SDL_Window*, for the input backend inside this module.
  void* NativeWindow() const {
    return window_;
  }
  const std::string& GlVersion() const {
    return gl_version_;
  }

 private:
  Display() = default;
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  std::string gl_version_;
  bool imgui_ = false;
};

}  // namespace rf
