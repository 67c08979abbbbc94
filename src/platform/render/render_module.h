#pragma once
// Puts the rendering, overlay, input, haptics and audio modules into a host.
//
// RegisterTypes registers every component of these modules with the field registry (once per
// process; call it before loading data). Install adds the modules: with a display, the SDL input
// backend, the GL renderer, the overlay with its ImGui drawer, SDL haptics and SDL audio; without
// one (headless), the material library, the overlay without a drawer, null haptics and silent
// audio, so the game behaves the same and nothing is drawn. Install also registers the operation
// "Overlay.ToggleDebug" (shows or hides the debug panel) for controls in scene data.
#include "platform/host.h"

namespace rf {

class Display;

namespace render {

void RegisterTypes();

struct InstallOptions {
  Display* display = nullptr;  // null: headless
  bool open_audio = true;      // window mode only
  bool open_haptics = true;    // window mode only
};

void Install(Host& host, const InstallOptions& options = {});

// After a lost GL context is restored: the renderer and the overlay make their GL objects again.
void RebuildGpuObjects(Host& host);

}  // namespace render
}  // namespace rf
