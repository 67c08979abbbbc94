// The browser build's device haptics: SDL has no haptic devices in a browser, so the patterns go
// to the page's vibration call where the browser has one (phones), and nowhere otherwise.
#include <emscripten.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/haptics/haptics.h"

namespace rf {
namespace {

// A vibration motor has no amplitude control: a weak pattern is a shorter buzz.
int Milliseconds(const HapticPattern& p) {
  return std::max(1, static_cast<int>(p.duration * 1000.0f * std::clamp(p.amplitude, 0.2f, 1.0f)));
}

class VibrationHaptics : public HapticsBackend {
 public:
  void Play(const HapticPattern& p, std::optional<HapticPreset>) override {
    EM_ASM({ navigator.vibrate($0); }, Milliseconds(p));
  }
  void Stop() override {
    EM_ASM({ navigator.vibrate(0); });
  }
};

}  // namespace

std::unique_ptr<HapticsBackend> MakeSdlHaptics() {
  const bool can_vibrate = EM_ASM_INT({ return typeof navigator.vibrate == 'function' ? 1 : 0; });
  if (!can_vibrate) {
    log::Info("haptics: this browser cannot vibrate; vibration is off");
    return std::make_unique<NullHaptics>();
  }
  return std::make_unique<VibrationHaptics>();
}

}  // namespace rf
