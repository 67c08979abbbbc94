#pragma once
// The path of a shake: N = max(2, int(vibrato * duration)) offsets from the start value (the
// product in double, of the duration as written: 50 x 1.06f gives 53), each reached at the end of
// its segment, the last one zero so the shake ends exactly where it began. Segment lengths are
// duration / N, or with fade-out 2 d (i + 1) / (N (N + 1)); each new direction turns back by 180
// degrees +- randomness and is swung about y by +- randomness; with fade-out the strength falls by
// strength / N after each point. Random numbers come from `random`, in that order.
#include <vector>

#include "platform/core/random.h"
#include "platform/scene/node.h"

namespace rf {

struct ShakePath {
  std::vector<Vec3> offsets;  // offset reached at the end of segment i
  std::vector<float> ends;    // end of segment i as a fraction of the duration; the last is 1

  // Offset at progress p in [0, 1], moving linearly between the points.
  Vec3 OffsetAt(float p) const;
};

// Fills `path` (reusing its storage) for a shake of `duration` seconds.
void BuildShakePath(ShakePath& path, float duration, float strength, int vibrato, float randomness,
                    bool fade_out, Random& random);

}  // namespace rf
