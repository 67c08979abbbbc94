#pragma once
// Window mode of the game: an SDL2 window (portrait 540 x 960, resizable, vsync) with the GL
// renderer, overlay, input, haptics and audio installed into the host, the frame loop paced to
// the target frame rate, and an optional screenshot of the last frame.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"

namespace rowfire::app {

struct WindowOptions {
  int width = 540;
  int height = 960;
  // Scene file to load ("scenes/render_test.json"); empty: the scene list's entry `scene_index`.
  std::string scene;
  int scene_index = 1;
  // Frames to run; 0 runs until the window is closed.
  int frames = 0;
  // When set, the last frame is written there as a PNG and the run stops. Screenshot runs use a
  // fixed 1/60 s step so the picture does not depend on the machine's speed.
  std::string screenshot;
  // More pictures on the way (frame, file), in frame order: one run takes every shot of a script.
  std::vector<std::pair<int, std::string>> shots;
  // Scripted runs step 1/60 s a frame too: their input is counted in frames.
  bool fixed_step = false;
  bool hidden = false;  // no visible window (screenshots)
  bool vsync = true;
};

// Takes the host (built for window mode, without render modules), opens the window, installs the
// window modules, loads the scene and runs until the window closes, the host quits or the frames
// are done. The host is destroyed before the window. Returns the process exit status (1 when no
// window can be opened or the scene does not load; 2 when the screenshot cannot be written).
int RunWindow(std::unique_ptr<rf::Host> host, const WindowOptions& options);

}  // namespace rowfire::app
