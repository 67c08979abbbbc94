/*
 * Tests bounding spheres against the six planes of a view-projection and picks mesh detail by size
 * on screen. PickDetail compares a pixel radius, such as ProjectedRadius gives, with the mesh's
 * thresholds, and DetailMesh turns the chosen number into a mesh.
 */
#include "platform/render/visibility.h"

#include <algorithm>
#include <limits>

namespace rf {

Frustum::Frustum(const Mat4& m) {
  // Rows of the matrix added to or taken from its last row give the clip planes.
  const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (Vec4& p : planes_) {
    // With unit normals the plane equation yields a true distance, which Excludes can compare with
    // a radius.
    const float length = glm::length(Vec3(p));
    if (length > 0.0f) p /= length;
  }
}

bool Frustum::Excludes(const Vec3& centre, float radius) const {
  for (const Vec4& p : planes_)
    if (glm::dot(Vec3(p), centre) + p.w < -radius) return true;
  return false;
}

uint8_t PickDetail(const Mesh& mesh, float radius_px, uint8_t current) {
  const size_t levels = mesh.lower_detail.size();
  size_t detail = std::min<size_t>(current, levels);
  // At a slack of 0.15, a threshold of 100 px switches to coarser below 85 and back above 115.
  while (detail < levels && radius_px < mesh.lower_detail[detail].below_px * (1.0f - kDetailSlack))
    ++detail;
  while (detail > 0 && radius_px > mesh.lower_detail[detail - 1].below_px * (1.0f + kDetailSlack))
    --detail;
  return static_cast<uint8_t>(detail);
}

const Mesh& DetailMesh(const Mesh& mesh, uint8_t detail) {
  if (detail == 0 || detail > mesh.lower_detail.size()) return mesh;
  return *mesh.lower_detail[detail - 1].mesh;
}

float ProjectedRadius(float radius, float distance, float focal, float height) {
  // An eye inside the sphere gets the largest float, so PickDetail falls back to full detail.
  if (distance <= radius) return std::numeric_limits<float>::max();
  return radius * focal * 0.5f * height / distance;
}

}  // namespace rf
