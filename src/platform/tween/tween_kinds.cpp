// Property math of each tween kind: what the start value is, where the tween ends, and the value
// at a given eased progress.
#include <cmath>

#include "platform/tween/tween_record.h"

namespace rf::tween_detail {
namespace {

Vec3 Xyz(const Vec4& v) {
  return Vec3(v);
}

// fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270. The
// last test catches a tiny negative angle whose sum with 360 rounds to 360 itself, keeping the
// result below 360.
float Wrap360(float degrees) {
  float w = std::fmod(degrees, 360.0f);
  if (w < 0.0f) w += 360.0f;
  return w >= 360.0f ? w - 360.0f : w;
}

// Into [-180, 180): the shortest turn from one angle to another.
float Wrap180(float degrees) {
  // 270 gives 450, wrapped to 90, less 180: a turn of -90. Exactly 180 comes out as -180, so half
  // turns go the negative way.
  return Wrap360(degrees + 180.0f) - 180.0f;
}

Vec3 ReadPosition(const Node& node, bool local) {
  return local ? node.LocalPosition() : node.Position();
}
void WritePosition(Node& node, bool local, const Vec3& p) {
  if (local)
    node.SetLocalPosition(p);
  else
    node.SetPosition(p);
}

// Scale and both shakes count as local too; the world kinds fall to the default.
bool IsLocal(TweenKind kind) {
  switch (kind) {
    case TweenKind::LocalPosition:
    case TweenKind::LocalPositionAxis:
    case TweenKind::LocalRotation:
    case TweenKind::LocalJump:
    case TweenKind::ShakePosition:
    case TweenKind::ShakeRotation:
    case TweenKind::Scale:
    case TweenKind::ScaleAxis:
      return true;
    default:
      return false;
  }
}

// One axis of a vector property, or the whole vector.
Vec3 ReadVector(const Node& node, TweenKind kind) {
  if (kind == TweenKind::Scale || kind == TweenKind::ScaleAxis) return node.LocalScale();
  return ReadPosition(node, IsLocal(kind));
}
void WriteVector(Node& node, TweenKind kind, const Vec3& v) {
  if (kind == TweenKind::Scale || kind == TweenKind::ScaleAxis) return node.SetLocalScale(v);
  WritePosition(node, IsLocal(kind), v);
}
bool IsAxisKind(TweenKind kind) {
  return kind == TweenKind::PositionAxis || kind == TweenKind::LocalPositionAxis ||
         kind == TweenKind::ScaleAxis;
}
void WriteAxisOrVector(const HotRecord& r, Node& node, const Vec4& value) {
  if (!IsAxisKind(r.kind)) return WriteVector(node, r.kind, Xyz(value));
  // The whole vector is read afresh at each write, so the other two components keep what other
  // tweens or game code have set since the last step.
  Vec3 v = ReadVector(node, r.kind);
  v[r.axis] = value.x;
  WriteVector(node, r.kind, v);
}

// Relative adds the start into r.to in place: from 3 with a given 2 ends at 5 with a change of 2.
// A second call on the same record would add the start again.
void BeginLinear(HotRecord& r, const Vec4& current) {
  r.from = current;
  if (r.options.relative) r.to += r.from;
  r.change = r.to - r.from;
}

Quat ReadRotation(const Node& node, bool local) {
  return local ? node.LocalRotation() : node.Rotation();
}
void WriteRotation(Node& node, bool local, const Quat& q) {
  if (local)
    node.SetLocalRotation(q);
  else
    node.SetRotation(q);
}
// Euler angles go through the node's own Euler setters, so the end value is exactly what setting
// those angles directly gives.
void WriteEuler(Node& node, bool local, const Vec3& degrees) {
  if (local)
    node.SetLocalEuler(degrees);
  else
    node.SetEuler(degrees);
}
Vec4 Pack(const Quat& q) {
  return Vec4(q.x, q.y, q.z, q.w);
}
// The Quat constructor takes w first, while Pack stores it last.
Quat Unpack(const Vec4& v) {
  return Quat(v.w, v.x, v.y, v.z);
}

// Keeps the start twice: as Euler angles to interpolate from, and as the quaternion in aux, so
// that returning to the start restores the rotation without a conversion through angles.
void BeginRotation(HotRecord& r, const Node& node) {
  const bool local = r.kind == TweenKind::LocalRotation;
  const Quat q = ReadRotation(node, local);
  r.aux = Pack(q);
  r.from = Vec4(QuatToEuler(q), 0.0f);
  if (r.options.relative) {
    // The given angles stay unwrapped here, since wrapping would turn a full spin of 360 into no
    // movement.
    r.change = r.to;
    r.to = r.from + r.change;
    return;
  }
  // From 350 to 10 the difference of -340 wraps to a change of 20, so the tween runs up to 370
  // while r.to stays 10. The two name the same orientation, but from + change need not equal r.to.
  for (int i = 0; i < 3; ++i) {
    r.to[i] = Wrap360(r.to[i]);
    r.change[i] = Wrap180(r.to[i] - r.from[i]);
  }
}

Vec3 JumpAt(const HotRecord& r, float k) {
  const Vec3 from = Xyz(r.from);
  const Vec3 to = Xyz(r.to);
  const float power = r.aux.x;
  const float jumps = r.aux.y;
  // Fraction of the current hop already done. With 2 jumps, k = 0.25 gives u = 0.5, the top of the
  // first hop, and k = 0.5 gives 0, its landing.
  const float u = jumps * k - std::floor(jumps * k);
  Vec3 p = from + (to - from) * k;
  // Replaces the linear y from the line above. 4u(1 - u) is a parabola that is 0 at both ends of a
  // hop and 1 in the middle, so `power` is the height; the climb from start to end height gets its
  // own OutQuad on top of the eased k.
  p.y = from.y + power * 4.0f * u * (1.0f - u) + (to.y - from.y) * Evaluate(Ease::OutQuad, k);
  return p;
}

Vec3 Snap(const Vec3& v) {
  return Vec3(std::round(v.x), std::round(v.y), std::round(v.z));
}

}  // namespace

// Captures the start from the node as it is now. Shakes store no end or change, because their path
// holds offsets from the start; the linear kinds and jumps also resolve Relative here.
void BeginNode(HotRecord& r, Node& node) {
  switch (r.kind) {
    case TweenKind::Rotation:
    case TweenKind::LocalRotation:
      return BeginRotation(r, node);
    case TweenKind::ShakePosition:
      r.from = Vec4(node.LocalPosition(), 0.0f);
      return;
    case TweenKind::ShakeRotation:
      r.aux = Pack(node.LocalRotation());
      r.from = Vec4(node.LocalEuler(), 0.0f);
      return;
    case TweenKind::Jump:
    case TweenKind::LocalJump:
      return BeginLinear(r, Vec4(ReadPosition(node, r.kind == TweenKind::LocalJump), 0.0f));
    default:
      break;
  }
  // A one-axis kind keeps its component in x, matching where StartAxis puts the target value.
  const Vec3 v = ReadVector(node, r.kind);
  BeginLinear(r, IsAxisKind(r.kind) ? Vec4(v[r.axis], 0.0f, 0.0f, 0.0f) : Vec4(v, 0.0f));
}

void BeginValue(HotRecord& r, const Vec4& current) {
  BeginLinear(r, current);
}

// `e` is the eased progress. Linear kinds and rotations do not clamp it, so a value beyond 1
// overshoots the end, whereas OffsetAt clamps it for shakes.
void ApplyNode(const HotRecord& r, const ShakePath* shake, Node& node, float e) {
  switch (r.kind) {
    case TweenKind::Rotation:
    case TweenKind::LocalRotation:
      return WriteEuler(node, r.kind == TweenKind::LocalRotation, Xyz(r.from + r.change * e));
    case TweenKind::Jump:
    case TweenKind::LocalJump:
      return WritePosition(node, r.kind == TweenKind::LocalJump, JumpAt(r, e));
    case TweenKind::ShakePosition:
    case TweenKind::ShakeRotation: {
      Vec3 v = Xyz(r.from) + (shake ? shake->OffsetAt(e) : Vec3(0.0f));
      // Rounds the final value, not the offset: a start of 0.4 with an offset of 0.3 snaps to 1.
      if (r.snapping) v = Snap(v);
      if (r.kind == TweenKind::ShakePosition) return node.SetLocalPosition(v);
      return node.SetLocalEuler(v);
    }
    default:
      return WriteAxisOrVector(r, node, r.from + r.change * e);
  }
}

Vec4 ValueAt(const HotRecord& r, float e) {
  return r.from + r.change * e;
}

// Writes the stored end or start instead of computing from + change * e, which can miss it by a
// rounding error and, for rotations, may differ by whole turns. Both shakes ignore `on_start`,
// since they finish where they began.
void ApplyNodeEnd(const HotRecord& r, Node& node, bool on_start) {
  switch (r.kind) {
    case TweenKind::Rotation:
    case TweenKind::LocalRotation: {
      const bool local = r.kind == TweenKind::LocalRotation;
      if (on_start) return WriteRotation(node, local, Unpack(r.aux));
      return WriteEuler(node, local, Xyz(r.to));
    }
    case TweenKind::Jump:
    case TweenKind::LocalJump:
      return WritePosition(node, r.kind == TweenKind::LocalJump, Xyz(on_start ? r.from : r.to));
    case TweenKind::ShakePosition:
      return node.SetLocalPosition(Xyz(r.from));
    case TweenKind::ShakeRotation:
      return node.SetLocalRotation(Unpack(r.aux));
    default:
      return WriteAxisOrVector(r, node, on_start ? r.from : r.to);
  }
}

// The counterpart of ApplyNodeEnd for getter and setter tweens: it returns the exact stored value
// and leaves the writing to the caller.
Vec4 ValueEnd(const HotRecord& r, bool on_start) {
  return on_start ? r.from : r.to;
}

}  // namespace rf::tween_detail
