#pragma once
// Draws a mesh at its node with its materials. The materials are shared (SharedMaterial) until
// code asks for one it may change (MutableMaterial): the renderer then holds its own copy named
// "<name> (Instance)" from that moment on. Meshes with morph targets take blend-shape weights
// 0..100, one per target.
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace rf {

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
};

}  // namespace rf
