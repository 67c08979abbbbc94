/*
 * Drains the SDL event queue on each poll and turns keys, fingers and the left mouse button into
 * one InputState. PollInput stores the drawable size first, because OnFinger and OnMouse convert
 * coordinates with it. fingers_ and mouse_held_ last from one poll to the next, so a touch held
 * still without new events is still counted.
 */
#include "platform/render/sdl_input.h"

#include <SDL.h>

#include <algorithm>

#include "platform/render/display.h"

namespace rf {

Key KeyFromSdl(int code) {
  switch (code) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_s:
      return Key::S;
    case SDLK_r:
      return Key::R;
    case SDLK_c:
      return Key::C;
    case SDLK_z:
      return Key::Z;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_F1:
      return Key::F1;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    default:
      return Key::Unknown;
  }
}

// Only the finger at the front of fingers_ moves the pointer. When it lifts while another is down,
// the next one takes over and the pointer stays held; the delta is measured from that finger's own
// last position, so the change adds no jump.
void SdlInput::OnFinger(const void* raw, InputState& input) {
  const SDL_TouchFingerEvent& e = static_cast<const SDL_Event*>(raw)->tfinger;
  const Vec2 size = input.screen_size;
  // SDL gives finger positions as 0..1 from the top: y 0.25 on a screen 800 pixels high becomes
  // 600 from the bottom.
  const Vec2 at(e.x * size.x, (1.0f - e.y) * size.y);
  auto it = std::find_if(fingers_.begin(), fingers_.end(),
                         [&](const Finger& f) { return f.id == e.fingerId; });
  // Taken before push_back, which can invalidate the iterator.
  const bool first = it == fingers_.begin();
  if (e.type == SDL_FINGERDOWN) {
    if (it == fingers_.end()) fingers_.push_back({e.fingerId, at});
    if (fingers_.size() == 1) {
      input.pointer_down = input.pointer_held = true;
      input.pointer_position = at;
    }
  } else if (it != fingers_.end()) {
    // A finger-up passes here too, so its last movement is counted before the finger is erased.
    if (first) {
      input.touch_delta += at - it->position;
      input.pointer_position = at;
    }
    it->position = at;
    if (e.type == SDL_FINGERUP) {
      fingers_.erase(it);
      if (fingers_.empty()) {
        input.pointer_up = true;
        input.pointer_held = false;
      }
    }
  }
}

void SdlInput::OnMouse(const void* raw, InputState& input) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  const float scale = display_.PixelScale();
  auto to_pixels = [&](int x, int y) {
    // Mouse positions are in window units: at scale 2 and height 800, y 100 becomes 600.
    return Vec2(float(x) * scale, input.screen_size.y - float(y) * scale);
  };
  if (e.type == SDL_MOUSEMOTION) {
    // SDL also makes mouse events out of touches; OnFinger has handled those already.
    if (e.motion.which == SDL_TOUCH_MOUSEID) return;
    input.pointer_position = to_pixels(e.motion.x, e.motion.y);
    if (mouse_held_) input.touch_delta += Vec2(float(e.motion.xrel), -float(e.motion.yrel)) * scale;
    return;
  }
  if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
  input.pointer_position = to_pixels(e.button.x, e.button.y);
  mouse_held_ = e.type == SDL_MOUSEBUTTONDOWN;
  if (mouse_held_)
    input.pointer_down = true;
  else
    input.pointer_up = true;
  input.pointer_held = mouse_held_;
}

void SdlInput::PollInput(InputState& input) {
  input.screen_size = display_.DrawableSize();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        Host::Current().Quit();
        break;
      case SDL_KEYDOWN:
        // Auto-repeat is dropped, so a held key is pressed once.
        if (!e.key.repeat)
          if (Key k = KeyFromSdl(e.key.keysym.sym); k != Key::Unknown) input.PressKey(k);
        break;
      case SDL_KEYUP:
        if (Key k = KeyFromSdl(e.key.keysym.sym); k != Key::Unknown) input.ReleaseKey(k);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        OnFinger(&e, input);
        break;
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        OnMouse(&e, input);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouse_held_) {
          mouse_held_ = false;  // the button-up will go to another window
          input.pointer_up = true;
          input.pointer_held = false;
        }
        break;
      default:
        break;
    }
  }
  // Adds to what earlier input modules of the frame reported (a scripted touch, say) instead of
  // overwriting it.
  input.touch_count +=
      static_cast<int>(fingers_.size()) + (mouse_held_ && fingers_.empty() ? 1 : 0);
}

}  // namespace rf
