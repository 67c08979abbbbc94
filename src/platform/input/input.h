#pragma once
// What the player did this frame: touches, pointer, keys and the screen size. The window
// backend fills it from real events; headless runs fill it from a script. Game code reads it
// through the static accessors of Input.
#include <bitset>
#include <glm/glm.hpp>

namespace rf {

enum class Key : int {
  Unknown = 0,
  Space,
  S,
  R,
  C,
  Z,
  Left,
  Right,
  Up,
  Down,
  LeftShift,
  Escape,
  F1,
  Enter,
  Count
};

struct InputState {
  int touch_count = 0;
  glm::vec2 touch_delta{0.0f};  // pixels moved by touch 0 this frame (y up)
  glm::vec2 pointer_position{0.0f};
  bool pointer_down = false;  // went down this frame
  bool pointer_held = false;
  bool pointer_up = false;  // went up this frame
  std::bitset<static_cast<size_t>(Key::Count)> keys_down;
  std::bitset<static_cast<size_t>(Key::Count)> keys_held;
  std::bitset<static_cast<size_t>(Key::Count)> keys_up;
  glm::vec2 screen_size{540.0f, 960.0f};

  // Clears what only lasts one frame, before the next events are applied.
  void BeginFrame() {
    touch_count = 0;  // every input module adds the touches it sees this frame
    touch_delta = glm::vec2(0.0f);
    pointer_down = pointer_up = false;
    keys_down.reset();
    keys_up.reset();
  }
  void PressKey(Key k) {
    keys_down.set(static_cast<size_t>(k));
    keys_held.set(static_cast<size_t>(k));
  }
  void ReleaseKey(Key k) {
    keys_held.reset(static_cast<size_t>(k));
    keys_up.set(static_cast<size_t>(k));
  }
};

namespace Input {
int TouchCount();
glm::vec2 TouchDelta();
glm::vec2 PointerPosition();
bool PointerDown();
bool PointerHeld();
bool PointerUp();
bool KeyDown(Key k);
bool KeyHeld(Key k);
glm::vec2 ScreenSize();
}  // namespace Input

}  // namespace rf
