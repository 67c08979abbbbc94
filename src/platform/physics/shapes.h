#pragma once
// Collider shapes in world space and the exact overlap tests between them, including the swept
// test that keeps fast small volumes from passing through thin ones between two steps.
#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/node.h"

namespace rf::physics {

struct Aabb {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  // Branch-free: the broadphase calls it on pairs whose outcome is a coin toss.
  bool Overlaps(const Aabb& o) const {
    return (min.x <= o.max.x) & (o.min.x <= max.x) & (min.y <= o.max.y) & (o.min.y <= max.y) &
           (min.z <= o.max.z) & (o.min.z <= max.z);
  }
};

// Position, rotation and scale of a node in the world, composed without building matrices.
struct Pose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{1.0f};
};
inline Pose WorldPose(const Node& node);

enum class ShapeKind : uint8_t { Box, Sphere };

// A box (centre, unit axes as matrix columns, half extents along them) or a sphere (centre,
// radius in half.x). `aligned` boxes have world-aligned axes and their half extents are given
// along x, y and z.
struct WorldShape {
  ShapeKind kind = ShapeKind::Box;
  bool aligned = true;
  Vec3 center{0.0f};
  glm::mat3 axes{1.0f};
  Vec3 half{0.5f};
  float Radius() const { return half.x; }
};

// Box of local `size` centred at local `center` on a node with that pose; scale applies.
inline WorldShape MakeBox(const Pose& pose, const Vec3& center, const Vec3& size);
// Sphere of local `radius`; the largest scale axis scales it.
WorldShape MakeSphere(const Pose& pose, const Vec3& center, float radius);

Aabb BoundsOf(const WorldShape& shape);
// Bounds of the shape over a step in which its centre moved by `motion` to where it is now.
Aabb SweptBoundsOf(const WorldShape& shape, const Vec3& motion);

// True when `a` and `b` touched at some moment of a step in which their centres moved by
// `motion_a` and `motion_b` to where they are now (rotation is taken as constant over the step).
bool Touches(const WorldShape& a, const Vec3& motion_a, const WorldShape& b, const Vec3& motion_b);

// True when the swept bounds are the swept shape: an aligned box moving along one axis at most.
bool SweptBoundsAreExact(const WorldShape& shape, const Vec3& motion);

// Wireframe of the shape as pairs of points.
void AppendWireframe(const WorldShape& shape, std::vector<Vec3>& out_pairs);

// Inline: both run for every collider in every step.
bool IsAxisPermutation(const glm::mat3& m);
Vec3 WorldExtents(const WorldShape& box);

inline Pose WorldPose(const Node& node) {
  Pose p{node.LocalPosition(), node.LocalRotation(), node.LocalScale()};
  for (const Node* n = node.Parent(); n; n = n->Parent()) {
    p.position = n->LocalPosition() + n->LocalRotation() * (n->LocalScale() * p.position);
    p.rotation = n->LocalRotation() * p.rotation;
    p.scale = n->LocalScale() * p.scale;
  }
  return p;
}

inline WorldShape MakeBox(const Pose& pose, const Vec3& center, const Vec3& size) {
  WorldShape s;
  s.kind = ShapeKind::Box;
  s.center = pose.position + pose.rotation * (pose.scale * center);
  s.half = glm::abs(pose.scale * size) * 0.5f;
  if (std::abs(pose.rotation.w) >= 1.0f - 1e-7f) return s;  // unrotated: the common case
  s.axes = glm::mat3_cast(pose.rotation);
  s.aligned = false;
  if (IsAxisPermutation(s.axes)) {
    s.half = WorldExtents(s);
    s.axes = glm::mat3(1.0f);
    s.aligned = true;
  }
  return s;
}

}  // namespace rf::physics
