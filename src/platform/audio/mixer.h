#pragma once
// Mixes the sound effects for the audio device. The game thread queues plays through a fixed
// lock-free ring (a full ring drops the play: the game never waits for audio); the audio thread
// takes them and mixes up to kVoices clips at once, stealing the oldest voice when all are busy.
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/audio/synth.h"

namespace rf {

class Mixer {
 public:
  static constexpr int kVoices = 24;
  static constexpr int kQueue = 64;

  explicit Mixer(int sample_rate);
  int SampleRate() const { return sample_rate_; }

  // Game thread. False when the play was dropped (queue full).
  bool Queue(Sfx sfx, float gain);
  // Off silences everything at once, including clips already playing.
  void SetMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
  bool Muted() const { return muted_.load(std::memory_order_relaxed); }

  // Audio thread: `frames` stereo frames of interleaved floats.
  void Mix(float* out, int frames);
  int ActiveVoices() const { return active_.load(std::memory_order_relaxed); }

 private:
  struct Command {
    Sfx sfx = Sfx::Shot;
    float gain = 1.0f;
  };
  struct Voice {
    const std::vector<float>* clip = nullptr;
    size_t position = 0;
    float gain = 0.0f;
    uint64_t started = 0;
  };
  void Start(const Command& c);

  int sample_rate_ = 48000;
  std::array<std::vector<float>, static_cast<size_t>(Sfx::Count)> clips_;
  std::array<Command, kQueue> queue_{};
  std::atomic<uint32_t> head_{0};  // written by the game thread
  std::atomic<uint32_t> tail_{0};  // written by the audio thread
  std::atomic<bool> muted_{false};
  std::atomic<int> active_{0};
  std::array<Voice, kVoices> voices_{};
  uint64_t started_ = 0;
};

}  // namespace rf
