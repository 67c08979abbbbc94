/*
 * Forwards the free functions of Tween and Tweens to the tween module that is current at the time
 * of the call, keeping no state of its own. Start calls reduce their arguments to a TweenKind, a
 * Vec4 and an axis index, or to jump, shake or value settings, and return the module's handle.
 * Complete, Kill and IsTweening turn a target, id or handle into a TweenMatch, so one manager
 * method serves each group of overloads. The module must therefore exist before a tween is started
 * or matched.
 */
#include "platform/tween/tween.h"

#include "platform/core/assert.h"

namespace rf {
namespace {

// Asserts that a module exists, yet still returns the pointer. Callers test it again, so if
// execution gets past the assert they give back an empty handle, 0 or false instead of
// dereferencing null.
TweenManager* Module() {
  TweenManager* m = TweenManager::CurrentOrNull();
  RF_ASSERT(m != nullptr,
            "the host has no tween module: host.Add(std::make_unique<rf::TweenManager>(host))");
  return m;
}

// `axis` matters only to the one-axis kinds; the others leave it at 0. The node goes on to the
// manager without a check here.
TweenHandle StartNode(TweenKind kind, Node* node, float duration, const Vec4& value, int axis = 0) {
  TweenManager* m = Module();
  return m ? m->Start(kind, node, duration, value, axis) : TweenHandle{};
}

// The target value sits in x whichever axis is meant: MoveY(node, 2, d) passes (2, 0, 0, 0) with
// axis 1, and the property code writes value.x into component 1.
TweenHandle StartAxis(TweenKind kind, Node* node, float to, float duration, int axis) {
  return StartNode(kind, node, duration, Vec4(to, 0.0f, 0.0f, 0.0f), axis);
}

}  // namespace

namespace Tween {

TweenHandle Move(Node* node, const Vec3& to, float duration) {
  return StartNode(TweenKind::Position, node, duration, Vec4(to, 0.0f));
}
// Axis indices are 0 for x, 1 for y and 2 for z, used directly as the vector subscript when the
// tween reads and writes the property.
TweenHandle MoveX(Node* node, float to, float duration) {
  return StartAxis(TweenKind::PositionAxis, node, to, duration, 0);
}
TweenHandle MoveY(Node* node, float to, float duration) {
  return StartAxis(TweenKind::PositionAxis, node, to, duration, 1);
}
TweenHandle MoveZ(Node* node, float to, float duration) {
  return StartAxis(TweenKind::PositionAxis, node, to, duration, 2);
}
TweenHandle MoveLocal(Node* node, const Vec3& to, float duration) {
  return StartNode(TweenKind::LocalPosition, node, duration, Vec4(to, 0.0f));
}
TweenHandle MoveLocalX(Node* node, float to, float duration) {
  return StartAxis(TweenKind::LocalPositionAxis, node, to, duration, 0);
}
TweenHandle MoveLocalY(Node* node, float to, float duration) {
  return StartAxis(TweenKind::LocalPositionAxis, node, to, duration, 1);
}
TweenHandle MoveLocalZ(Node* node, float to, float duration) {
  return StartAxis(TweenKind::LocalPositionAxis, node, to, duration, 2);
}

// The angles are passed on unwrapped, because Relative() may still be chosen on the returned
// handle: a relative 720 has to stay two spins, while an absolute 720 is reduced to 0 when the
// tween begins.
TweenHandle Rotate(Node* node, const Vec3& euler, float duration) {
  return StartNode(TweenKind::Rotation, node, duration, Vec4(euler, 0.0f));
}
TweenHandle RotateLocal(Node* node, const Vec3& euler, float duration) {
  return StartNode(TweenKind::LocalRotation, node, duration, Vec4(euler, 0.0f));
}

TweenHandle Scale(Node* node, const Vec3& to, float duration) {
  return StartNode(TweenKind::Scale, node, duration, Vec4(to, 0.0f));
}
TweenHandle Scale(Node* node, float uniform, float duration) {
  return Scale(node, Vec3(uniform), duration);
}
TweenHandle ScaleX(Node* node, float to, float duration) {
  return StartAxis(TweenKind::ScaleAxis, node, to, duration, 0);
}
TweenHandle ScaleY(Node* node, float to, float duration) {
  return StartAxis(TweenKind::ScaleAxis, node, to, duration, 1);
}
TweenHandle ScaleZ(Node* node, float to, float duration) {
  return StartAxis(TweenKind::ScaleAxis, node, to, duration, 2);
}

// The bool given to StartJump selects the space `end` is in: false for world here, true for local
// in JumpLocal.
TweenHandle Jump(Node* node, const Vec3& end, float power, int jumps, float duration) {
  TweenManager* m = Module();
  return m ? m->StartJump(node, false, end, power, jumps, duration) : TweenHandle{};
}
TweenHandle JumpLocal(Node* node, const Vec3& end, float power, int jumps, float duration) {
  TweenManager* m = Module();
  return m ? m->StartJump(node, true, end, power, jumps, duration) : TweenHandle{};
}

TweenHandle ShakePosition(Node* node, float duration, float strength, int vibrato, float randomness,
                          bool snapping, bool fade_out) {
  TweenManager* m = Module();
  const ShakeSettings s{strength, vibrato, randomness, snapping, fade_out};
  return m ? m->StartShake(node, false, duration, s) : TweenHandle{};
}
// Rotation shakes have no snapping parameter, so the fourth setting is fixed at false; the
// initialiser is positional and must follow the field order of ShakeSettings.
TweenHandle ShakeRotation(Node* node, float duration, float strength, int vibrato, float randomness,
                          bool fade_out) {
  TweenManager* m = Module();
  const ShakeSettings s{strength, vibrato, randomness, false, fade_out};
  return m ? m->StartShake(node, true, duration, s) : TweenHandle{};
}

// The tween really writes the node's world x, so `time_node` should be one whose x position
// nothing else depends on.
TweenHandle Timer(Node* time_node, float duration, TweenCallback on_complete) {
  return MoveX(time_node, 0.0f, duration).OnComplete(std::move(on_complete));
}

// Tween::To has already wrapped the typed accessors to work on Vec4. Both wrappers are move-only,
// so they have to be moved along to the manager.
TweenHandle StartValue(ValueGetter getter, ValueSetter setter, const Vec4& to, float duration,
                       TweenTarget key) {
  TweenManager* m = Module();
  return m ? m->StartValue(std::move(getter), std::move(setter), to, duration, std::move(key))
           : TweenHandle{};
}

}  // namespace Tween

namespace Tweens {
namespace {
int CompleteMatching(const TweenMatch& match) {
  TweenManager* m = Module();
  return m ? m->Complete(match) : 0;
}
int KillMatching(const TweenMatch& match) {
  TweenManager* m = Module();
  return m ? m->Kill(match) : 0;
}
bool AnyMatching(const TweenMatch& match) {
  TweenManager* m = Module();
  return m && m->IsTweening(match);
}
}  // namespace

int Complete(const TweenTarget& target) {
  return CompleteMatching(TweenMatch::Target(target));
}
int Complete(std::string_view id) {
  return CompleteMatching(TweenMatch::StringId(id));
}
int Complete(int id) {
  return CompleteMatching(TweenMatch::IntId(id));
}
int Complete(TweenHandle tween) {
  return CompleteMatching(TweenMatch::Handle(tween));
}
int CompleteAll() {
  return CompleteMatching(TweenMatch::All());
}

int Kill(const TweenTarget& target) {
  return KillMatching(TweenMatch::Target(target));
}
int Kill(std::string_view id) {
  return KillMatching(TweenMatch::StringId(id));
}
int Kill(int id) {
  return KillMatching(TweenMatch::IntId(id));
}
int Kill(TweenHandle tween) {
  return KillMatching(TweenMatch::Handle(tween));
}
int KillAll() {
  return KillMatching(TweenMatch::All());
}

bool IsTweening(const TweenTarget& target) {
  return AnyMatching(TweenMatch::Target(target));
}
bool IsTweening(std::string_view id) {
  return AnyMatching(TweenMatch::StringId(id));
}
bool IsTweening(int id) {
  return AnyMatching(TweenMatch::IntId(id));
}
bool IsTweening(TweenHandle tween) {
  return AnyMatching(TweenMatch::Handle(tween));
}

// Asks for the current module without the assert, so the count can be read when there is none and
// is then 0.
size_t LiveCount() {
  TweenManager* m = TweenManager::CurrentOrNull();
  return m ? m->LiveCount() : 0;
}

}  // namespace Tweens
}  // namespace rf
