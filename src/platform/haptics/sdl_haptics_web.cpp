// The browser build's device haptics: SDL has no haptic devices in a browser, so the patterns go
// to the page's vibration call where the browser has one (phones), and nowhere otherwise.
#include <algorithm>

#include "platform/core/log.h"
#include "platform/haptics/haptics.h"

// In sdl_haptics_web.js.
extern "C" bool rowfire_can_vibrate();
extern "C" void rowfire_vibrate(int milliseconds);

namespace rf {
namespace {

// A vibration motor has no amplitude control: a weak pattern is a shorter buzz.
int Milliseconds(const HapticPattern& p) {
  return std::max(1, static_cast<int>(p.duration * 1000.0f * std::clamp(p.amplitude, 0.2f, 1.0f)));
}

class VibrationHaptics : public HapticsBackend {
 public:
  void Play(const HapticPattern& p, std::optional<HapticPreset>) override {
    rowfire_vibrate(Milliseconds(p));
  }
  void Stop() override { rowfire_vibrate(0); }
};

}  // namespace

std::unique_ptr<HapticsBackend> MakeSdlHaptics() {
  if (!rowfire_can_vibrate()) {
    log::Info("haptics: this browser cannot vibrate; vibration is off");
    return std::make_unique<NullHaptics>();
  }
  return std::make_unique<VibrationHaptics>();
}

}  // namespace rf
