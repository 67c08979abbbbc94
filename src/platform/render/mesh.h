#pragma once
// Triangle meshes built in code: the primitives (box, cylinder, sphere, capsule, plane, wedge) and
// meshes with morph targets (blend shapes). Meshes are immutable once registered and shared by
// every renderer and host; renderers name them ("box") and blend their targets with weights.
//
// Sizes: every primitive fits a unit cube centred on the origin (box 1 x 1 x 1, cylinder and
// capsule 1 tall with diameter 1 along y, sphere diameter 1, plane 1 x 1 in x-z facing +y, wedge
// a ramp from height 0 at z = -0.5 to height 1 at z = +0.5, bottom at y = -0.5).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/codec_fwd.h"
#include "platform/scene/node.h"

namespace rf {

struct MorphTarget {
  std::string name;
  std::vector<Vec3> delta_positions;  // one per vertex, added at weight 100
  std::vector<Vec3> delta_normals;
};

struct Mesh;

// A coarser stand-in for a mesh, drawn while the mesh covers fewer pixels than `below_px` (the
// radius of its bounding sphere on screen), where the two outlines differ by under a pixel.
struct MeshDetail {
  std::shared_ptr<const Mesh> mesh;
  float below_px = 0.0f;
};

struct Mesh {
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;  // triangles
  std::vector<MorphTarget> targets;
  Vec3 bounds_min{0.0f};
  Vec3 bounds_max{0.0f};
  float bounds_radius = 0.0f;  // of the sphere around the box centre holding every vertex
  // Finest first; empty for meshes that have no coarser versions.
  std::vector<MeshDetail> lower_detail;

  size_t VertexCount() const { return positions.size(); }
  size_t TriangleCount() const { return indices.size() / 3; }
  void ComputeBounds();
  // Positions and normals with the targets blended in; weights are 0..100 per target.
  void Blend(const std::vector<float>& weights, std::vector<Vec3>& positions_out,
             std::vector<Vec3>& normals_out) const;
};

namespace meshes {
Mesh Box();
Mesh Cylinder(int segments = 24);
Mesh Sphere(int rings = 12, int segments = 24);
Mesh Capsule(int rings = 6, int segments = 16);
Mesh Plane();
Mesh Wedge();
// A box split into a grid on each face, with one target "damage" that dents and cracks it.
Mesh DentedBox(int cells = 4);
}  // namespace meshes

// The meshes known by name. The primitives and built-in morph meshes are there from the start;
// code may register more before scenes that name them are loaded.
class MeshLibrary {
 public:
  static std::shared_ptr<const Mesh> Find(std::string_view name);
  static void Register(std::string name, Mesh mesh);
  static std::vector<std::string> Names();
};

// A mesh field: its name, resolved against the library when read.
struct MeshRef {
  std::string name;
  std::shared_ptr<const Mesh> mesh;
  explicit operator bool() const { return mesh != nullptr; }
};

}  // namespace rf

template <>
struct rf::reflect::Codec<rf::MeshRef>;  // mesh_codec.h
