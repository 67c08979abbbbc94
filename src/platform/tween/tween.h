#pragma once
// The tweens of game code, on the tween module of the current host (TweenManager):
//   rf::Tween::MoveLocalX(node, 0.5f, 0.3f).Ease(rf::Ease::OutQuad).OnComplete([] { ... });
//   rf::Tweens::Complete(node);  rf::Tweens::Kill("fire");  rf::Tweens::IsTweening(1);
// Durations and delays are seconds of game time. Every start function returns an empty handle
// (and logs a warning) for a null node. Node tweens target the node; value tweens target the key
// given to them. See tween_manager.h for the exact behaviour.
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/tween/tween_handle.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/tween_target.h"

namespace rf {

namespace Tween {

// --- position: world or local, all axes or one
TweenHandle Move(Node* node, const Vec3& to, float duration);
TweenHandle MoveX(Node* node, float to, float duration);
TweenHandle MoveY(Node* node, float to, float duration);
TweenHandle MoveZ(Node* node, float to, float duration);
TweenHandle MoveLocal(Node* node, const Vec3& to, float duration);
TweenHandle MoveLocalX(Node* node, float to, float duration);
TweenHandle MoveLocalY(Node* node, float to, float duration);
TweenHandle MoveLocalZ(Node* node, float to, float duration);

// --- rotation to Euler angles in degrees, the shortest way per axis; with Relative() the angles
// are a delta added as given (360 about x is one whole spin).
TweenHandle Rotate(Node* node, const Vec3& euler, float duration);
TweenHandle RotateLocal(Node* node, const Vec3& euler, float duration);

// --- local scale: a vector, a uniform value, or one axis; Relative() adds to the current scale.
TweenHandle Scale(Node* node, const Vec3& to, float duration);
TweenHandle Scale(Node* node, float uniform, float duration);
TweenHandle ScaleX(Node* node, float to, float duration);
TweenHandle ScaleY(Node* node, float to, float duration);
TweenHandle ScaleZ(Node* node, float to, float duration);

// --- jumps to `end` (world or local position): `jumps` hops of height `power`, ending exactly on
// `end`. The tween's ease drives the horizontal progress (default OutQuad).
TweenHandle Jump(Node* node, const Vec3& end, float power, int jumps, float duration);
TweenHandle JumpLocal(Node* node, const Vec3& end, float power, int jumps, float duration);

// --- shakes of the local position / local Euler angles that end exactly where they started.
// Strength in units (degrees for rotation), vibrato in points per second, randomness in degrees.
TweenHandle ShakePosition(Node* node, float duration, float strength = 1.0f, int vibrato = 10,
                          float randomness = 90.0f, bool snapping = false, bool fade_out = true);
TweenHandle ShakeRotation(Node* node, float duration, float strength = 90.0f, int vibrato = 10,
                          float randomness = 90.0f, bool fade_out = true);

// --- a delay: a tween of `time_node`'s world x to 0 over `duration`, used for its completion.
// Every timer of the game runs on one node, so completing that node's tweens fires them all.
TweenHandle Timer(Node* time_node, float duration, TweenCallback on_complete);

// --- a float, Vec2, Vec3 or Color through a getter and a setter. `key` is the tween's target for
// matching and for the destroyed-target rule: give it whenever the setter reaches a scene object
// or an asset, so the tween stops (and the setter is never called) once that is gone.
template <class V>
struct ValueTraits;
template <>
struct ValueTraits<float> {
  static Vec4 Pack(float v) { return Vec4(v, 0.0f, 0.0f, 0.0f); }
  static float Unpack(const Vec4& v) { return v.x; }
};
template <>
struct ValueTraits<Vec2> {
  static Vec4 Pack(const Vec2& v) { return Vec4(v, 0.0f, 0.0f); }
  static Vec2 Unpack(const Vec4& v) { return Vec2(v); }
};
template <>
struct ValueTraits<Vec3> {
  static Vec4 Pack(const Vec3& v) { return Vec4(v, 0.0f); }
  static Vec3 Unpack(const Vec4& v) { return Vec3(v); }
};
template <>
struct ValueTraits<Vec4> {
  static Vec4 Pack(const Vec4& v) { return v; }
  static Vec4 Unpack(const Vec4& v) { return v; }
};

TweenHandle StartValue(ValueGetter getter, ValueSetter setter, const Vec4& to, float duration,
                       TweenTarget key);

template <class Getter, class Setter, class V>
TweenHandle To(Getter&& getter, Setter&& setter, const V& to, float duration,
               TweenTarget key = {}) {
  using T = std::conditional_t<std::is_arithmetic_v<V>, float, V>;
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                    std::is_same_v<T, Vec4>,
                "Tween::To animates a float, Vec2, Vec3 or Color");
  ValueGetter get = [g = std::forward<Getter>(getter)]() mutable -> Vec4 {
    return ValueTraits<T>::Pack(static_cast<T>(g()));
  };
  ValueSetter set = [s = std::forward<Setter>(setter)](const Vec4& v) mutable {
    s(ValueTraits<T>::Unpack(v));
  };
  return StartValue(std::move(get), std::move(set), ValueTraits<T>::Pack(static_cast<T>(to)),
                    duration, std::move(key));
}

}  // namespace Tween

// Complete, kill and query tweens by target (a node, a component, an asset), by string id, by int
// id or by handle. Complete and Kill return how many tweens they ended.
namespace Tweens {
int Complete(const TweenTarget& target);
int Complete(std::string_view id);
int Complete(int id);
int Complete(TweenHandle tween);
int CompleteAll();

int Kill(const TweenTarget& target);
int Kill(std::string_view id);
int Kill(int id);
int Kill(TweenHandle tween);
int KillAll();

// True while a matching tween runs or waits in its delay.
bool IsTweening(const TweenTarget& target);
bool IsTweening(std::string_view id);
bool IsTweening(int id);
bool IsTweening(TweenHandle tween);

// Tweens alive in the current host.
size_t LiveCount();
}  // namespace Tweens

}  // namespace rf
