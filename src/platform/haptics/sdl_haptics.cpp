/*
 * Picks one rumble backend through SDL and drives it. MakeSdlHaptics() tries game controllers
 * first, then plain haptic devices, and falls back to a NullHaptics. A successful
 * SDL_InitSubSystem() is balanced once: by the destructor of the backend that took the device, or
 * by the factory itself when no device will do.
 */
#include <SDL.h>

#include "platform/core/log.h"
#include "platform/haptics/haptics.h"

namespace rf {
namespace {

Uint32 Milliseconds(float seconds) {
  // At least one millisecond, with fractions cut off: 0.25 s gives 250 and 0.0004 s gives 1.
  return static_cast<Uint32>(std::max(1.0f, seconds * 1000.0f));
}

// Rumble through a game controller's two motors: low frequencies on the heavy one.
class ControllerHaptics : public HapticsBackend {
 public:
  explicit ControllerHaptics(SDL_GameController* pad) : pad_(pad) {}
  ~ControllerHaptics() override {
    // The pad is closed before its subsystem reference is given up, because SDL may shut the
    // subsystem down with the last reference.
    SDL_GameControllerClose(pad_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
  }
  void Play(const HapticPattern& p, std::optional<HapticPreset>) override {
    // The two shares add up to the amplitude: amplitude 1 at frequency 0.25 gives 0.75 low and
    // 0.25 high, sent as 49151 and 16383. Both inputs are expected in 0..1.
    const float low = p.amplitude * (1.0f - p.frequency), high = p.amplitude * p.frequency;
    SDL_GameControllerRumble(pad_, Uint16(low * 0xFFFF), Uint16(high * 0xFFFF),
                             Milliseconds(p.duration));
  }
  void Stop() override { SDL_GameControllerRumble(pad_, 0, 0, 0); }

 private:
  SDL_GameController* pad_ = nullptr;
};

class DeviceHaptics : public HapticsBackend {
 public:
  explicit DeviceHaptics(SDL_Haptic* device) : device_(device) {}
  ~DeviceHaptics() override {
    SDL_HapticClose(device_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
  }
  void Play(const HapticPattern& p, std::optional<HapticPreset>) override {
    // Simple rumble has one strength, so the pattern's frequency plays no part here.
    SDL_HapticRumblePlay(device_, p.amplitude, Milliseconds(p.duration));
  }
  void Stop() override { SDL_HapticRumbleStop(device_); }

 private:
  SDL_Haptic* device_ = nullptr;
};

}  // namespace

std::unique_ptr<HapticsBackend> MakeSdlHaptics() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0) {
    log::Info(std::string("haptics: no SDL haptics (") + SDL_GetError() + "); vibration is off");
    return std::make_unique<NullHaptics>();
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* pad = SDL_GameControllerOpen(i);
    if (pad && SDL_GameControllerHasRumble(pad)) return std::make_unique<ControllerHaptics>(pad);
    // A pad that opened but cannot rumble is closed before the next one is tried.
    if (pad) SDL_GameControllerClose(pad);
  }
  for (int i = 0; i < SDL_NumHaptics(); ++i) {
    SDL_Haptic* device = SDL_HapticOpen(i);
    if (device && SDL_HapticRumbleInit(device) == 0) return std::make_unique<DeviceHaptics>(device);
    if (device) SDL_HapticClose(device);
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
  log::Info("haptics: no rumble device; vibration is off");
  return std::make_unique<NullHaptics>();
}

}  // namespace rf
