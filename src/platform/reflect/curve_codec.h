#pragma once
// Scene data of a keyframed curve: {"keys": [[time, value, inTangent, outTangent], ...]}, where a
// key may also be [time, value] (flat tangents) or {"time", "value", "inTangent", "outTangent"}
// (tangents optional). Times must be finite and strictly increasing; a bad curve is reported and
// the field keeps its previous value.
#include "platform/core/animation_curve.h"
#include "platform/reflect/codec.h"

namespace rf::reflect {

template <>
struct Codec<AnimationCurve> {
  static void Read(AnimationCurve& v, const Json& j, ReadContext& ctx);
  static Json Write(const AnimationCurve& v, const WriteContext& w);
  static void Remap(AnimationCurve&, const IdMap&) {}
};

}  // namespace rf::reflect
