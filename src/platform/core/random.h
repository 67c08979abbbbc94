#pragma once
// The game's seeded random numbers; one generator per host, so a headless run with a given
// --seed repeats exactly.
#include <cstdint>
#include <random>

namespace rf {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }
  // Integer in [min, max_exclusive); min when the range is empty.
  int Range(int min, int max_exclusive);
  // Float in [min, max].
  float Range(float min, float max);
  // Float in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }

  static Random& Current();  // the current host's generator

 private:
  std::mt19937_64 engine_;
};

}  // namespace rf
