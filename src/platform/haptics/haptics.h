#pragma once
// Vibration feedback: four presets and a constant pattern, a stop, and one switch that enables
// or disables all of it. Game code calls the static accessors of Haptics, bound to the current
// host's HapticsSystem (nothing happens without one). The backend is an SDL rumble device where
// one exists, else nothing; tests install a recorder.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace rf {

enum class HapticPreset { Success, Failure, MediumImpact, Selection };

// amplitude and frequency in 0..1 (frequency: 0 a low rumble, 1 a sharp buzz), duration in s.
struct HapticPattern {
  float amplitude = 0.0f;
  float frequency = 0.0f;
  float duration = 0.0f;
  bool operator==(const HapticPattern&) const = default;
};

// The pattern each preset plays.
HapticPattern PresetPattern(HapticPreset preset);
const char* PresetName(HapticPreset preset);

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  // `preset` is set when the pattern comes from one.
  virtual void Play(const HapticPattern& pattern, std::optional<HapticPreset> preset) = 0;
  virtual void Stop() = 0;
};

// Keeps every call, for tests.
class HapticsRecorder : public HapticsBackend {
 public:
  struct Entry {
    bool stop = false;
    std::optional<HapticPreset> preset;
    HapticPattern pattern;
  };
  void Play(const HapticPattern& pattern, std::optional<HapticPreset> preset) override {
    entries.push_back({false, preset, pattern});
  }
  void Stop() override { entries.push_back({true, std::nullopt, {}}); }
  std::vector<Entry> entries;
};

// Does nothing (headless runs, machines without a rumble device).
class NullHaptics : public HapticsBackend {
 public:
  void Play(const HapticPattern&, std::optional<HapticPreset>) override {}
  void Stop() override {}
};

// The first SDL game controller with rumble, else the first SDL haptic device with rumble, else a
// null backend (logged once).
std::unique_ptr<HapticsBackend> MakeSdlHaptics();

// Distinct patterns for the game's big moments, so a phone tells them apart from hit buzz.
namespace haptic_patterns {
inline constexpr HapticPattern kGatePass{0.45f, 0.75f, 0.06f};
inline constexpr HapticPattern kMerge{0.8f, 0.35f, 0.16f};
inline constexpr HapticPattern kWallBreak{1.0f, 0.15f, 0.22f};
}  // namespace haptic_patterns

// Bullets ask for a haptic on every hit; a phone would buzz without pause. So requests are
// coalesced per channel (each preset is one, constant patterns share one): the first request of
// a channel plays at once, later ones within kCoalesceSeconds of it wait, and when that window
// ends the strongest waiting one plays. Time is the host's unscaled clock.
class HapticsSystem : public Subsystem {
 public:
  static constexpr double kCoalesceSeconds = 0.05;

  explicit HapticsSystem(std::unique_ptr<HapticsBackend> backend = nullptr);
  void Play(HapticPreset preset);
  // Amplitude and frequency are clamped to 0..1; a duration of 0 or less plays nothing.
  void PlayConstant(float amplitude, float frequency, float duration);
  void Stop();
  // Disabling stops what plays and ignores every later play until enabled again.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  HapticsBackend& Backend() { return *backend_; }
  // Plays the waiting requests whose window has passed (frame step 5).
  void Advance(float dt) override;

 private:
  static constexpr int kChannels = 5;  // four presets, then constant patterns
  struct Channel {
    double last_played = -1.0;
    bool waiting = false;
    HapticPattern pattern;
    std::optional<HapticPreset> preset;
  };
  void Request(int channel, const HapticPattern& pattern, std::optional<HapticPreset> preset);
  double Now() const;

  std::unique_ptr<HapticsBackend> backend_;
  bool enabled_ = true;
  Channel channels_[kChannels];
};

namespace Haptics {
void Play(HapticPreset preset);
void PlayConstant(float amplitude, float frequency, float duration);
void PlayPattern(const HapticPattern& pattern);
void Stop();
void SetEnabled(bool enabled);
bool Enabled();  // true without a haptics module
}  // namespace Haptics

}  // namespace rf
