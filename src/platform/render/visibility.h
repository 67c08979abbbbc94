#pragma once
// What the draw list asks of each renderer before it submits it: is any of it in view, and how
// much of its mesh's detail can the screen show at its size.
#include <array>
#include <cstdint>

#include "platform/render/mesh.h"

namespace rf {

// The six planes of a view-projection, pointing inwards.
class Frustum {
 public:
  explicit Frustum(const Mat4& view_projection);
  // True when a sphere lies wholly on the outer side of a plane.
  bool Excludes(const Vec3& centre, float radius) const;

 private:
  std::array<Vec4, 6> planes_;
};

// Share of a threshold a renderer must pass beyond it before its detail changes, so one that
// sits on a threshold keeps the detail it has.
constexpr float kDetailSlack = 0.15f;

// The detail to draw a mesh at (0: the mesh, k: its k-th coarser version) when its bounding
// sphere covers `radius_px` pixels of radius, coming from `current`.
uint8_t PickDetail(const Mesh& mesh, float radius_px, uint8_t current);
const Mesh& DetailMesh(const Mesh& mesh, uint8_t detail);

// Radius in pixels of a sphere `distance` from the eye, for a projection whose [1][1] is
// `focal` (1 / tan of half the vertical field of view) on a screen `height` pixels tall.
float ProjectedRadius(float radius, float distance, float focal, float height);

}  // namespace rf
