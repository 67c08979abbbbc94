#pragma once
// A float-to-float curve given by keys with tangents, as designers set them in scene data.
// Between two keys it is the cubic Hermite spline through their values with the left key's out
// tangent and the right key's in tangent (slopes in value per unit of time); before the first key
// and after the last it holds the end key's value. No key: 0 everywhere.
#include <vector>

namespace rf {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys in any order; they are kept sorted by time.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  float Evaluate(float time) const;
  const std::vector<Keyframe>& Keys() const { return keys_; }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace rf
