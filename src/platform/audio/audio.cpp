/*
 * Decides which effects are heard and hands them to the mixer, which the SDL callback drains on
 * the audio thread. A play must pass the listener switch, a per-frame cap and a minimum interval
 * before it is counted, recorded and queued. Advance resets the per-frame counts, while the
 * interval times carry over from frame to frame.
 */
#include "platform/audio/audio.h"

#include <SDL.h>

#include <algorithm>

#include "platform/audio/mixer.h"
#include "platform/core/log.h"

namespace rf {
namespace {

constexpr int kSampleRate = 48000;
// More plays of one effect in a frame only make it louder; the rest are dropped.
constexpr int kMaxSameSfxPerFrame = 2;

// SDL gives the size in bytes, and a stereo float frame takes 8, so 4096 bytes are 512 frames.
void Callback(void* user, Uint8* stream, int bytes) {
  static_cast<Mixer*>(user)->Mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

bool warned_no_device = false;

}  // namespace

double AudioSystem::MinInterval(Sfx sfx) {
  // Effects that many guns or bullets raise at once would otherwise merge into noise.
  switch (sfx) {
    case Sfx::Shot:
      return kMinShotInterval;
    case Sfx::Hit:
    case Sfx::Coin:
      return 0.04;
    case Sfx::WallHit:
      return 0.07;
    default:
      return 0.0;
  }
}

namespace {}  // namespace

AudioSystem::AudioSystem(bool open_device) {
  // -1 marks an effect as not yet played, so its first play passes the interval check even at time
  // 0.
  std::fill(std::begin(last_played_), std::end(last_played_), -1.0);
  if (!open_device) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (!warned_no_device)
      log::Warning(std::string("audio: no audio (") + SDL_GetError() + "); the game is silent");
    warned_no_device = true;
    return;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = Callback;
  mixer_ = std::make_unique<Mixer>(kSampleRate);
  want.userdata = mixer_.get();
  // The last argument allows no format changes, so SDL converts where needed and the callback gets
  // the float stereo that Mix writes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    if (!warned_no_device)
      log::Warning(std::string("audio: no audio device (") + SDL_GetError() +
                   "); the game is silent");
    warned_no_device = true;
    // With the mixer gone, Play skips the queue but still counts and records.
    mixer_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

// The device is closed before the members are destroyed, because the callback uses `mixer_`. A
// zero `device_` means the constructor left no audio subsystem to shut down.
AudioSystem::~AudioSystem() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // waits for the callback to finish
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

double AudioSystem::Now() const {
  Host* host = Host::CurrentOrNull();
  return host ? host->GetTime().unscaled_time : 0.0;
}

void AudioSystem::Play(Sfx sfx, float volume) {
  if (!listener_on_ || sfx == Sfx::Count) return;
  int& count = per_sfx_[static_cast<int>(sfx)];
  if (count >= kMaxSameSfxPerFrame) return;
  const double now = Now();
  double& last = last_played_[static_cast<int>(sfx)];
  // A refused play does not move `last`, so steady requests cannot hold an effect back: after a
  // shot at 1.00 s, one at 1.03 is dropped and one at 1.06 is heard, 0.05 s being the limit.
  if (last >= 0.0 && now - last < MinInterval(sfx)) return;
  last = now;
  ++count;
  ++plays_this_frame_;
  if (recording_) recorded_.push_back({sfx, volume, now});
  if (mixer_) mixer_->Queue(sfx, volume);
}

void AudioSystem::SetRecording(bool on) {
  recording_ = on;
  recorded_.clear();
}

void AudioSystem::SetListenerEnabled(bool on) {
  listener_on_ = on;
  if (mixer_) mixer_->SetMuted(!on);
}

void AudioSystem::Advance(float) {
  plays_this_frame_ = 0;
  std::fill(std::begin(per_sfx_), std::end(per_sfx_), 0);
}

void AudioSystem::AfterSceneLoad() {
  const Scene& scene = Host::Current().GetScene();
  bool any = false;
  for (const auto& root : scene.Roots()) {
    std::vector<AudioListener*> found;
    // Inactive nodes are searched too, so a scene whose listener is switched off counts as having
    // one and is not taken for a scene without listeners.
    root->GetComponentsInChildren(found, true);
    if (!found.empty()) any = true;
  }
  SetListenerEnabled(!any || scene.FindComponent<AudioListener>() != nullptr);
}

// The switch is a single flag, not a count, so the latest enable or disable decides.
void AudioListener::OnEnable() {
  Audio::SetListenerEnabled(true);
}
void AudioListener::OnDisable() {
  Audio::SetListenerEnabled(false);
}

namespace Audio {
namespace {
AudioSystem* System() {
  Host* host = Host::CurrentOrNull();
  return host ? host->Get<AudioSystem>() : nullptr;
}
}  // namespace

void Play(Sfx sfx, float volume) {
  if (auto* a = System()) a->Play(sfx, volume);
}
void SetListenerEnabled(bool on) {
  if (auto* a = System()) a->SetListenerEnabled(on);
}
bool ListenerEnabled() {
  auto* a = System();
  return !a || a->ListenerEnabled();
}
}  // namespace Audio

}  // namespace rf
