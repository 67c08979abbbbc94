#pragma once
// Draws a mesh at its node with its materials. The materials are shared (SharedMaterial) until
// code asks for one it may change (MutableMaterial): the renderer then holds its own copy named
// "<name> (Instance)" from that moment on. Meshes with morph targets take blend-shape weights
// 0..100, one per target.
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace rf {

// What the draw list keeps of a renderer from one frame to the next, so that an unmoved renderer
// costs no bounds, shadow or detail work: good while the node's transform version, the mesh and
// the light direction it was made for hold. Only the draw list reads or writes it.
struct MeshRenderCache {
  uint64_t version = 0;  // 0: never made
  const Mesh* mesh = nullptr;
  Vec3 light_direction{0.0f};
  bool cast_shadow = false;
  Vec3 centre{0.0f};         // of the sphere around the renderer and its shadow
  float radius = 0.0f;       // of the renderer alone (what the level of detail goes by)
  float cull_radius = 0.0f;  // with the shadow blob
  bool has_shadow = false;
  Mat4 shadow{1.0f};         // the blob's quad
  float shadow_fade = 0.0f;  // 0..1: the blob's share of the light's shadow strength
  uint8_t detail = 0;        // 0: the mesh itself, k: its k-th coarser version
};

class MeshRenderer : public Component {
 public:
  MeshRef mesh;
  // Only the first material shows on the built-in meshes (they have one part); the others are
  // kept for code that looks materials up by name.
  std::vector<MaterialRef> materials;
  std::vector<float> blendShapeWeights;
  bool castShadow = false;  // a soft dark blob on the ground below

  const Mesh* GetMesh() const { return mesh.mesh.get(); }
  // False (logged) when no mesh has that name.
  bool SetMesh(const std::string& name);

  Material* SharedMaterial() const { return materials.empty() ? nullptr : materials[0].get(); }
  const std::vector<MaterialRef>& SharedMaterials() const { return materials; }
  void SetSharedMaterial(MaterialRef material);
  void SetSharedMaterials(std::vector<MaterialRef> list) { materials = std::move(list); }

  // This renderer's own copy of material `index` (made on first use); null when there is none.
  Material* MutableMaterial(size_t index = 0);
  // Every material as this renderer's own copy.
  std::vector<Material*> MutableMaterials();

  int BlendShapeCount() const;
  float BlendShapeWeight(int index) const;
  // Clamped to 0..100; an index the mesh does not have is ignored.
  void SetBlendShapeWeight(int index, float weight);
  bool HasBlendedShape() const;

  mutable MeshRenderCache render_cache;
};

}  // namespace rf
