/*
 * Limits how often vibration requests reach the backend, with one time window per channel. Request
 * plays at once when the window has passed and otherwise holds the strongest request; Advance
 * plays the held ones later, so without regular calls to it they would stay waiting. The free
 * functions in Haptics look up the current host's system on each call, so they follow a change of
 * host.
 */
#include "platform/haptics/haptics.h"

#include <algorithm>

namespace rf {

HapticPattern PresetPattern(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Success:
      return {0.7f, 0.6f, 0.25f};
    case HapticPreset::Failure:
      return {1.0f, 0.2f, 0.4f};
    case HapticPreset::MediumImpact:
      return {0.55f, 0.4f, 0.08f};
    case HapticPreset::Selection:
      return {0.2f, 0.9f, 0.02f};
  }
  return {};
}

const char* PresetName(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Success:
      return "Success";
    case HapticPreset::Failure:
      return "Failure";
    case HapticPreset::MediumImpact:
      return "MediumImpact";
    case HapticPreset::Selection:
      return "Selection";
  }
  return "?";
}

// A null backend becomes NullHaptics, so the methods below can use backend_ without a check.
HapticsSystem::HapticsSystem(std::unique_ptr<HapticsBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullHaptics>()) {}

void HapticsSystem::Play(HapticPreset preset) {
  // The preset's enum value, 0 to 3, is its channel index; a new preset needs kChannels raised
  // with it, or it would share the constant patterns' channel.
  if (enabled_) Request(static_cast<int>(preset), PresetPattern(preset), preset);
}

void HapticsSystem::PlayConstant(float amplitude, float frequency, float duration) {
  // The negated test also turns away a NaN duration.
  if (!enabled_ || !(duration > 0.0f)) return;
  Request(kChannels - 1,
          {std::clamp(amplitude, 0.0f, 1.0f), std::clamp(frequency, 0.0f, 1.0f), duration},
          std::nullopt);
}

void HapticsSystem::Stop() {
  // last_played is kept, so a request right after a stop still waits for the old window to end.
  for (Channel& c : channels_) c.waiting = false;
  backend_->Stop();
}

void HapticsSystem::SetEnabled(bool enabled) {
  if (!enabled && enabled_) Stop();
  enabled_ = enabled;
}

double HapticsSystem::Now() const {
  Host* host = Host::CurrentOrNull();
  return host ? host->GetTime().unscaled_time : 0.0;
}

void HapticsSystem::Request(int channel, const HapticPattern& pattern,
                            std::optional<HapticPreset> preset) {
  Channel& c = channels_[channel];
  const double now = Now();
  // A negative last_played marks a channel that has not played yet. After a play at 1.00 s,
  // requests at 1.02 (amplitude 0.4) and 1.03 (0.8) leave the 0.8 one waiting, and the first
  // Advance at 1.05 or later plays it and opens a new window.
  if (c.last_played < 0.0 || now - c.last_played >= kCoalesceSeconds) {
    c.last_played = now;
    // Drops a request whose window has ended but which Advance has not reached yet; the new one
    // takes its place.
    c.waiting = false;
    backend_->Play(pattern, preset);
    return;
  }
  // On equal amplitude the earlier request stays.
  if (c.waiting && c.pattern.amplitude >= pattern.amplitude) return;
  c.waiting = true;
  c.pattern = pattern;
  c.preset = preset;
}

void HapticsSystem::Advance(float) {
  const double now = Now();
  for (Channel& c : channels_) {
    if (!c.waiting || now - c.last_played < kCoalesceSeconds) continue;
    c.waiting = false;
    c.last_played = now;
    if (enabled_) backend_->Play(c.pattern, c.preset);
  }
}

namespace Haptics {
namespace {
HapticsSystem* System() {
  Host* host = Host::CurrentOrNull();
  return host ? host->Get<HapticsSystem>() : nullptr;
}
}  // namespace

void Play(HapticPreset preset) {
  if (auto* h = System()) h->Play(preset);
}
void PlayConstant(float amplitude, float frequency, float duration) {
  if (auto* h = System()) h->PlayConstant(amplitude, frequency, duration);
}
void PlayPattern(const HapticPattern& pattern) {
  PlayConstant(pattern.amplitude, pattern.frequency, pattern.duration);
}
void Stop() {
  if (auto* h = System()) h->Stop();
}
void SetEnabled(bool enabled) {
  if (auto* h = System()) h->SetEnabled(enabled);
}
bool Enabled() {
  auto* h = System();
  return !h || h->Enabled();
}
}  // namespace Haptics

}  // namespace rf
