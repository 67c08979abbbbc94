/*
 * Builds world-space boxes and spheres from node poses, bounds them and decides whether two of
 * them met during a step. Shapes are given where they stand at the end of the step, together with
 * the motion that brought them there, so the swept bounds reach backwards. Touches folds both
 * motions into one relative motion and hands it to the test for that pair of kinds; two aligned
 * boxes take a cheaper one.
 */
#include "platform/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace rf::physics {
namespace {

constexpr float kAlignedTolerance = 1e-5f;
constexpr int kSphereSearchSteps = 40;

float ProjectedRadius(const WorldShape& box, const Vec3& axis) {
  return box.half.x * std::abs(glm::dot(box.axes[0], axis)) +
         box.half.y * std::abs(glm::dot(box.axes[1], axis)) +
         box.half.z * std::abs(glm::dot(box.axes[2], axis));
}

// Separating-axis test of box `a0` swept by `d` against box `b` at rest. The swept volume is the
// Minkowski sum of the box and a segment, so its edges are the box's edges and `d`.
bool BoxesTouchSwept(const WorldShape& a0, const Vec3& d, const WorldShape& b) {
  Vec3 axes[21];
  int n = 0;
  for (int i = 0; i < 3; ++i) axes[n++] = a0.axes[i];
  for (int j = 0; j < 3; ++j) axes[n++] = b.axes[j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) axes[n++] = glm::cross(a0.axes[i], b.axes[j]);
  for (int i = 0; i < 3; ++i) axes[n++] = glm::cross(d, a0.axes[i]);
  for (int j = 0; j < 3; ++j) axes[n++] = glm::cross(d, b.axes[j]);
  // Parallel edges, or no motion at all, give a cross product close to zero, on which rounding
  // alone could report a gap. Such axes are skipped; the limit grows with d because the last six
  // axes do.
  const float degenerate = 1e-12f * (1.0f + glm::dot(d, d));
  for (int k = 0; k < n; ++k) {
    const Vec3& axis = axes[k];
    if (glm::dot(axis, axis) < degenerate) continue;
    const float ca = glm::dot(a0.center, axis);
    const float ra = ProjectedRadius(a0, axis);
    const float dd = glm::dot(d, axis);
    // The interval grows only towards the motion: ca 0, ra 1 and dd 3 give -1 to 4. Axes need no
    // unit length, as both boxes' intervals scale alike.
    const float a_min = ca - ra + std::min(0.0f, dd);
    const float a_max = ca + ra + std::max(0.0f, dd);
    const float cb = glm::dot(b.center, axis);
    const float rb = ProjectedRadius(b, axis);
    if (a_max < cb - rb || cb + rb < a_min) return false;
  }
  return true;
}

// Aligned boxes: the segment of a's centre against b grown by a's half extents.
bool AlignedBoxesTouchSwept(const WorldShape& a0, const Vec3& d, const WorldShape& b) {
  const Vec3 p = a0.center - b.center;
  const Vec3 h = a0.half + b.half;
  float t_min = 0.0f, t_max = 1.0f;
  for (int k = 0; k < 3; ++k) {
    if (std::abs(d[k]) < 1e-9f) {
      if (std::abs(p[k]) > h[k]) return false;
      continue;
    }
    // Times at which the centre enters and leaves the slab: p -5, h 1 and d 10 give 0.4 and 0.6.
    // The boxes touch if the windows of all three axes share a moment within the step.
    float t1 = (-h[k] - p[k]) / d[k];
    float t2 = (h[k] - p[k]) / d[k];
    if (t1 > t2) std::swap(t1, t2);
    t_min = std::max(t_min, t1);
    t_max = std::min(t_max, t2);
    if (t_min > t_max) return false;
  }
  return true;
}

float BoxDistance2(const Vec3& c, const WorldShape& box) {
  const Vec3 rel = c - box.center;
  float dist2 = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // Only the part beyond a face counts, so a point inside has distance 0; values of 2, -1 and 1
    // sum to 5.
    const float out = std::abs(glm::dot(rel, box.axes[i])) - box.half[i];
    if (out > 0.0f) dist2 += out * out;
  }
  return dist2;
}

// A sphere moving by `d` from `c0`. The distance from a point to a convex box is convex along a
// segment, so a ternary search finds the closest approach.
bool SphereTouchesBoxSwept(const Vec3& c0, float r, const Vec3& d, const WorldShape& box) {
  const float r2 = r * r;
  if (BoxDistance2(c0, box) <= r2 || BoxDistance2(c0 + d, box) <= r2) return true;
  float lo = 0.0f, hi = 1.0f;
  // Each pass keeps two thirds of the range, so 40 passes leave about 1e-7 of the path.
  for (int i = 0; i < kSphereSearchSteps; ++i) {
    const float m1 = lo + (hi - lo) / 3.0f, m2 = hi - (hi - lo) / 3.0f;
    if (BoxDistance2(c0 + d * m1, box) < BoxDistance2(c0 + d * m2, box))
      hi = m2;
    else
      lo = m1;
  }
  return BoxDistance2(c0 + d * (0.5f * (lo + hi)), box) <= r2;
}

float SegmentPointDistance2(const Vec3& p0, const Vec3& d, const Vec3& q) {
  const float len2 = glm::dot(d, d);
  // A zero motion would divide by zero; it is tested as the point p0.
  const float t = len2 > 0.0f ? std::clamp(glm::dot(q - p0, d) / len2, 0.0f, 1.0f) : 0.0f;
  const Vec3 e = p0 + d * t - q;
  return glm::dot(e, e);
}

}  // namespace

bool IsAxisPermutation(const glm::mat3& m) {
  for (int i = 0; i < 3; ++i) {
    const Vec3 c = glm::abs(m[i]);
    if (std::max({c.x, c.y, c.z}) < 1.0f - kAlignedTolerance) return false;
  }
  return true;
}

// Extent of the box along each world axis.
Vec3 WorldExtents(const WorldShape& box) {
  // MakeBox clears aligned before it calls this, or a quarter turn would keep its old extents:
  // half (1, 2, 3) turned 90 degrees about y becomes (3, 2, 1).
  if (box.aligned) return box.half;
  Vec3 e(0.0f);
  for (int i = 0; i < 3; ++i) e += glm::abs(box.axes[i]) * box.half[i];
  return e;
}

WorldShape MakeSphere(const Pose& pose, const Vec3& center, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Sphere;
  s.center = pose.position + pose.rotation * (pose.scale * center);
  const Vec3 k = glm::abs(pose.scale);
  s.half = Vec3(std::abs(radius) * std::max({k.x, k.y, k.z}));
  return s;
}

Aabb BoundsOf(const WorldShape& shape) {
  const Vec3 e = shape.kind == ShapeKind::Sphere ? Vec3(shape.Radius()) : WorldExtents(shape);
  return {shape.center - e, shape.center + e};
}

Aabb SweptBoundsOf(const WorldShape& shape, const Vec3& motion) {
  Aabb b = BoundsOf(shape);
  // The shape stands at its end place: one from 4 to 5 after a motion of 3 has covered 1 to 5.
  b.min = glm::min(b.min, b.min - motion);
  b.max = glm::max(b.max, b.max - motion);
  return b;
}

bool Touches(const WorldShape& a, const Vec3& motion_a, const WorldShape& b, const Vec3& motion_b) {
  // In b's frame a moves by d; put a where it started and sweep it to where it is now.
  const Vec3 d = motion_a - motion_b;
  WorldShape a0 = a;
  a0.center -= d;
  const bool a_box = a.kind == ShapeKind::Box, b_box = b.kind == ShapeKind::Box;
  if (a_box && b_box) {
    return a.aligned && b.aligned ? AlignedBoxesTouchSwept(a0, d, b) : BoxesTouchSwept(a0, d, b);
  }
  if (!a_box && !b_box) {
    const float r = a.Radius() + b.Radius();
    return SegmentPointDistance2(a0.center, d, b.center) <= r * r;
  }
  if (!a_box) return SphereTouchesBoxSwept(a0.center, a.Radius(), d, b);
  // Seen from box a at rest in its end place, sphere b starts at b.center + d and moves by -d.
  return SphereTouchesBoxSwept(b.center + d, b.Radius(), -d, a);
}

bool SweptBoundsAreExact(const WorldShape& shape, const Vec3& motion) {
  if (shape.kind != ShapeKind::Box || !shape.aligned) return false;
  // A diagonal motion leaves corners of the bounds that the box did not pass through.
  return (motion.x != 0.0f) + (motion.y != 0.0f) + (motion.z != 0.0f) <= 1;
}

void AppendWireframe(const WorldShape& shape, std::vector<Vec3>& out) {
  if (shape.kind == ShapeKind::Sphere) {
    constexpr int kSegments = 16;
    const float r = shape.Radius();
    for (int plane = 0; plane < 3; ++plane) {
      const Vec3 u = shape.axes[plane], v = shape.axes[(plane + 1) % 3];
      for (int i = 0; i < kSegments; ++i) {
        const float a0 = glm::two_pi<float>() * i / kSegments;
        const float a1 = glm::two_pi<float>() * (i + 1) / kSegments;
        out.push_back(shape.center + r * (std::cos(a0) * u + std::sin(a0) * v));
        out.push_back(shape.center + r * (std::cos(a1) * u + std::sin(a1) * v));
      }
    }
    return;
  }
  Vec3 corner[8];
  for (int i = 0; i < 8; ++i) {
    const Vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    corner[i] = shape.center + shape.axes * (sign * shape.half);
  }
  // Corners whose indexes differ in one bit share an edge; starting where the bit is clear draws
  // each of the 12 edges once.
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(i & bit)) {
        out.push_back(corner[i]);
        out.push_back(corner[i | bit]);
      }
}

}  // namespace rf::physics
