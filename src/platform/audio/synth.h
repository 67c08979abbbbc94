#pragma once
// The game's sound effects, synthesized at start-up (no sound files): short mono clips.
#include <vector>

namespace rf {

enum class Sfx {
  Shot,
  Hit,
  Merge,
  Coin,
  WallBreak,
  GatePassGood,
  GatePassBad,
  Collect,
  WallHit,
  Win,
  Lose,
  Button,
  Count
};

const char* SfxName(Sfx sfx);

// Mono samples in -1..1 at `sample_rate`. Deterministic: the same clip every time.
std::vector<float> Synthesize(Sfx sfx, int sample_rate);

}  // namespace rf
