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

HapticsSystem::HapticsSystem(std::unique_ptr<HapticsBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullHaptics>()) {}

void HapticsSystem::Play(HapticPreset preset) {
  if (enabled_) backend_->Play(PresetPattern(preset), preset);
}

void HapticsSystem::PlayConstant(float amplitude, float frequency, float duration) {
  if (!enabled_ || !(duration > 0.0f)) return;
  backend_->Play({std::clamp(amplitude, 0.0f, 1.0f), std::clamp(frequency, 0.0f, 1.0f), duration},
                 std::nullopt);
}

void HapticsSystem::SetEnabled(bool enabled) {
  if (!enabled && enabled_) backend_->Stop();
  enabled_ = enabled;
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
