/*
 * Draws uniform numbers from the seeded engine; an empty or reversed range returns min and leaves
 * the engine's sequence untouched.
 */
#include "platform/core/random.h"

namespace rf {

int Random::Range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  // This distribution includes both ends, hence the - 1.
  std::uniform_int_distribution<int> d(min, max_exclusive - 1);
  return d(engine_);
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  std::uniform_real_distribution<float> d(min, max);
  return d(engine_);
}

}  // namespace rf
