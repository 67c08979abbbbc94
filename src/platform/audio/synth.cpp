#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rf {
namespace {

constexpr float kTwoPi = 6.28318530718f;

struct Noise {
  uint32_t state = 0x9E3779B9u;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state) / float(UINT32_MAX) * 2.0f - 1.0f;
  }
};

// Attack then exponential decay, in seconds.
float Envelope(float t, float attack, float decay) {
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

std::vector<float> Render(float seconds, int rate, float (*voice)(float t, Noise& n)) {
  std::vector<float> out(static_cast<size_t>(seconds * rate));
  Noise noise;
  for (size_t i = 0; i < out.size(); ++i) out[i] = voice(float(i) / rate, noise);
  // Fade the last 5 ms so a clip never ends on a click.
  const size_t tail = std::min(out.size(), size_t(rate / 200));
  for (size_t i = 0; i < tail; ++i) out[out.size() - 1 - i] *= float(i) / float(tail);
  return out;
}

float Shot(float t, Noise& n) {
  // A quick downward chirp with a puff of noise: light enough to repeat many times a second.
  const float f = 900.0f * std::exp(-t * 28.0f) + 180.0f;
  const float tone = std::sin(kTwoPi * f * t) * Envelope(t, 0.001f, 0.03f);
  return 0.35f * tone + 0.18f * n.Next() * Envelope(t, 0.0005f, 0.012f);
}

float Hit(float t, Noise& n) {
  const float thump = std::sin(kTwoPi * (140.0f + 60.0f * std::exp(-t * 40.0f)) * t);
  return 0.45f * thump * Envelope(t, 0.001f, 0.05f) + 0.2f * n.Next() * Envelope(t, 0.0f, 0.02f);
}

float Merge(float t, Noise&) {
  // Rising two-note sparkle.
  const float f = t < 0.12f ? 660.0f : 990.0f;
  const float local = t < 0.12f ? t : t - 0.12f;
  const float tone = std::sin(kTwoPi * f * t) + 0.4f * std::sin(kTwoPi * 2.0f * f * t);
  return 0.28f * tone * Envelope(local, 0.004f, 0.12f);
}

float Coin(float t, Noise&) {
  const float f = t < 0.06f ? 1320.0f : 1760.0f;
  const float square = std::sin(kTwoPi * f * t) > 0.0f ? 1.0f : -1.0f;
  return 0.16f * square * Envelope(t, 0.002f, 0.09f);
}

float WallBreak(float t, Noise& n) {
  // Low rumble under crunchy noise.
  const float rumble = std::sin(kTwoPi * (70.0f + 30.0f * std::exp(-t * 8.0f)) * t);
  const float crunch = n.Next() * (0.6f + 0.4f * std::sin(kTwoPi * 23.0f * t));
  return (0.5f * rumble + 0.35f * crunch) * Envelope(t, 0.003f, 0.16f);
}

// A plucked note: the building block of the jingles below.
float Note(float t, float f, float decay) {
  if (t < 0.0f) return 0.0f;
  const float tone = std::sin(kTwoPi * f * t) + 0.3f * std::sin(kTwoPi * 2.0f * f * t);
  return tone * Envelope(t, 0.004f, decay);
}

float GatePassGood(float t, Noise&) {
  // Bright rising fifth: something good was banked.
  return 0.25f * (Note(t, 784.0f, 0.08f) + Note(t - 0.07f, 1175.0f, 0.12f));
}

float GatePassBad(float t, Noise&) {
  // Falling, slightly detuned pair: a loss, clearly not the good chime.
  const float f = 330.0f * std::exp(-t * 3.0f);
  const float tone = std::sin(kTwoPi * f * t) + 0.6f * std::sin(kTwoPi * f * 1.06f * t);
  return 0.22f * tone * Envelope(t, 0.004f, 0.16f);
}

float Collect(float t, Noise&) {
  // Quick upward sweep: a gun snaps into the row.
  const float f = 400.0f + 1400.0f * std::min(t / 0.12f, 1.0f);
  return 0.22f * std::sin(kTwoPi * f * t) * Envelope(t, 0.003f, 0.08f);
}

float WallHit(float t, Noise& n) {
  // Dull knock on stone, quieter than a break so it can repeat.
  const float knock = std::sin(kTwoPi * (95.0f + 50.0f * std::exp(-t * 50.0f)) * t);
  return (0.4f * knock + 0.12f * n.Next()) * Envelope(t, 0.001f, 0.04f);
}

float Win(float t, Noise&) {
  // Major arpeggio up to the octave.
  return 0.2f * (Note(t, 523.0f, 0.15f) + Note(t - 0.12f, 659.0f, 0.15f) +
                 Note(t - 0.24f, 784.0f, 0.15f) + Note(t - 0.36f, 1047.0f, 0.3f));
}

float Lose(float t, Noise&) {
  // Three falling notes.
  return 0.22f *
         (Note(t, 392.0f, 0.14f) + Note(t - 0.16f, 349.0f, 0.14f) + Note(t - 0.32f, 262.0f, 0.3f));
}

float Button(float t, Noise&) {
  return 0.2f * std::sin(kTwoPi * 1500.0f * t) * Envelope(t, 0.001f, 0.015f);
}

}  // namespace

const char* SfxName(Sfx sfx) {
  switch (sfx) {
    case Sfx::Shot:
      return "shot";
    case Sfx::Hit:
      return "hit";
    case Sfx::Merge:
      return "merge";
    case Sfx::Coin:
      return "coin";
    case Sfx::WallBreak:
      return "wall break";
    case Sfx::GatePassGood:
      return "gate pass good";
    case Sfx::GatePassBad:
      return "gate pass bad";
    case Sfx::Collect:
      return "collect";
    case Sfx::WallHit:
      return "wall hit";
    case Sfx::Win:
      return "win";
    case Sfx::Lose:
      return "lose";
    case Sfx::Button:
      return "button";
    case Sfx::Count:
      break;
  }
  return "?";
}

std::vector<float> Synthesize(Sfx sfx, int rate) {
  switch (sfx) {
    case Sfx::Shot:
      return Render(0.09f, rate, Shot);
    case Sfx::Hit:
      return Render(0.14f, rate, Hit);
    case Sfx::Merge:
      return Render(0.42f, rate, Merge);
    case Sfx::Coin:
      return Render(0.3f, rate, Coin);
    case Sfx::WallBreak:
      return Render(0.6f, rate, WallBreak);
    case Sfx::GatePassGood:
      return Render(0.4f, rate, GatePassGood);
    case Sfx::GatePassBad:
      return Render(0.5f, rate, GatePassBad);
    case Sfx::Collect:
      return Render(0.25f, rate, Collect);
    case Sfx::WallHit:
      return Render(0.15f, rate, WallHit);
    case Sfx::Win:
      return Render(0.95f, rate, Win);
    case Sfx::Lose:
      return Render(0.9f, rate, Lose);
    case Sfx::Button:
      return Render(0.06f, rate, Button);
    case Sfx::Count:
      break;
  }
  return {};
}

}  // namespace rf
