/*
 * Renders all clips up front, then passes plays from the game thread to the audio thread through a
 * ring with one writer and one reader. Each Mix call empties the ring into voices, sums them into
 * both channels and frees those that reach their end.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace rf {

Mixer::Mixer(int sample_rate) : sample_rate_(sample_rate) {
  for (int i = 0; i < static_cast<int>(Sfx::Count); ++i)
    clips_[i] = Synthesize(static_cast<Sfx>(i), sample_rate);
}

bool Mixer::Queue(Sfx sfx, float gain) {
  if (sfx == Sfx::Count) return false;
  const uint32_t head = head_.load(std::memory_order_relaxed);
  const uint32_t tail = tail_.load(std::memory_order_acquire);
  // The indices run freely and wrap; the unsigned difference is still the number waiting, and 64
  // divides 2^32, so slots stay in sequence across the wrap.
  if (head - tail >= kQueue) return false;
  queue_[head % kQueue] = {sfx, std::clamp(gain, 0.0f, 2.0f)};
  // The release store publishes the slot written above; moved earlier, it could let the audio
  // thread read a half-written command.
  head_.store(head + 1, std::memory_order_release);
  return true;
}

void Mixer::Start(const Command& c) {
  Voice* slot = &voices_[0];
  for (Voice& v : voices_) {
    if (!v.clip) {
      slot = &v;
      break;
    }
    if (v.started < slot->started) slot = &v;
  }
  *slot = {&clips_[static_cast<size_t>(c.sfx)], 0, c.gain, ++started_};
}

void Mixer::Mix(float* out, int frames) {
  const uint32_t head = head_.load(std::memory_order_acquire);
  uint32_t tail = tail_.load(std::memory_order_relaxed);
  const bool muted = Muted();
  // Plays queued before a mute are taken and discarded, so they don't burst out when sound
  // returns.
  for (; tail != head; ++tail)
    if (!muted) Start(queue_[tail % kQueue]);
  tail_.store(tail, std::memory_order_release);
  std::fill(out, out + size_t(frames) * 2, 0.0f);
  int active = 0;
  for (Voice& v : voices_) {
    if (!v.clip) continue;
    if (muted) {
      v.clip = nullptr;
      continue;
    }
    const size_t n = std::min(size_t(frames), v.clip->size() - v.position);
    const float* src = v.clip->data() + v.position;
    for (size_t i = 0; i < n; ++i) {
      out[2 * i] += src[i] * v.gain;
      out[2 * i + 1] += src[i] * v.gain;
    }
    v.position += n;
    if (v.position >= v.clip->size())
      v.clip = nullptr;
    else
      ++active;
  }
  // A soft limit: many shots at once get louder, never harsh.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::tanh(out[i]);
  active_.store(active, std::memory_order_relaxed);
}

}  // namespace rf
