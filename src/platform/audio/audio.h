#pragma once
// Sound: the synthesized effects played through the SDL audio device, and the listener switch
// (the main camera's AudioListener, or Audio::SetListenerEnabled) that silences everything when
// off. Plays never block. Without a device (no sound card, headless runs) every call is accepted
// and nothing is heard; the missing device is logged once.
#include <memory>
#include <vector>

#include "platform/audio/synth.h"
#include "platform/host.h"

namespace rf {

class Mixer;

// One effect that was played (passed the listener switch and the rate limits).
struct PlayedSfx {
  Sfx sfx = Sfx::Count;
  float volume = 1.0f;
  double time = 0.0;  // host unscaled time
};

class AudioSystem : public Subsystem {
 public:
  // However many guns fire, shots are heard at most this often (host unscaled time).
  static constexpr double kMinShotInterval = 0.05;

  // With `open_device` false (headless) no device is opened.
  explicit AudioSystem(bool open_device);
  ~AudioSystem() override;

  void Play(Sfx sfx, float volume = 1.0f);
  void SetListenerEnabled(bool on);
  bool ListenerEnabled() const { return listener_on_; }
  bool HasDevice() const { return device_ != 0; }
  int PlaysThisFrame() const { return plays_this_frame_; }
  void Advance(float dt) override;
  // A scene without any AudioListener is heard; one with listeners follows them.
  void AfterSceneLoad() override;
  Mixer* GetMixer() const { return mixer_.get(); }
  // The recorder keeps every effect played from now on, for tests and the debug panel.
  void SetRecording(bool on);
  // Shortest time between two plays of one effect (host unscaled time); 0: no limit.
  static double MinInterval(Sfx sfx);
  const std::vector<PlayedSfx>& Recorded() const { return recorded_; }

 private:
  double Now() const;

  std::vector<PlayedSfx> recorded_;
  bool recording_ = false;
  double last_played_[static_cast<int>(Sfx::Count)];
  std::unique_ptr<Mixer> mixer_;
  uint32_t device_ = 0;
  bool listener_on_ = true;
  int plays_this_frame_ = 0;
  int per_sfx_[static_cast<int>(Sfx::Count)] = {};
};

// The listener of a camera: while this component is enabled the game is heard.
class AudioListener : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

namespace Audio {
void Play(Sfx sfx, float volume = 1.0f);
void SetListenerEnabled(bool on);
bool ListenerEnabled();  // true without an audio module
}  // namespace Audio

}  // namespace rf
