#pragma once
// The window's input backend (frame step 1): SDL events into the host's InputState. Touch 0 is
// the first finger down; the left mouse button held and dragged counts as that touch too, so a
// desktop player can swipe. Positions are drawable pixels from the bottom-left, y up, like the
// touch delta. Closing the window quits the host.
#include <vector>

#include "platform/host.h"

namespace rf {

class Display;

// The game's key for an SDL key code; Key::Unknown for keys the game does not use.
Key KeyFromSdl(int sdl_keycode);

class SdlInput : public Subsystem {
 public:
  explicit SdlInput(Display& display) : display_(display) {}
  void PollInput(InputState& input) override;

 private:
  struct Finger {
    int64_t id = 0;
    Vec2 position{0.0f};
  };
  void OnFinger(const void* event, InputState& input);
  void OnMouse(const void* event, InputState& input);

  Display& display_;
  std::vector<Finger> fingers_;  // in the order they went down
  bool mouse_held_ = false;
};

}  // namespace rf
