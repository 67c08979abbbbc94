/*
 * Gives a renderer its own material copy the first time code asks to change one, and keeps
 * blend-shape access within bounds. The weight list is public and its length can differ from the
 * mesh's target count, so the methods below check the lengths they depend on.
 */
#include "platform/render/mesh_renderer.h"

#include <algorithm>

#include "platform/core/log.h"

namespace rf {

bool MeshRenderer::SetMesh(const std::string& name) {
  auto found = MeshLibrary::Find(name);
  if (!found) {
    log::Error("MeshRenderer: unknown mesh \"" + name + "\"");
    return false;
  }
  // Reached only after a successful lookup, so an unknown name leaves the previous mesh in place.
  mesh = {name, std::move(found)};
  return true;
}

void MeshRenderer::SetSharedMaterial(MaterialRef material) {
  if (materials.empty())
    materials.push_back(std::move(material));
  else
    materials[0] = std::move(material);
}

Material* MeshRenderer::MutableMaterial(size_t index) {
  if (index >= materials.size() || !materials[index]) return nullptr;
  MaterialRef& slot = materials[index];
  // An instance made earlier already has this Id as owner, so later calls return that same copy.
  if (slot->Owner() != Id()) slot = slot->MakeInstance(Id());
  return slot.get();
}

std::vector<Material*> MeshRenderer::MutableMaterials() {
  // Empty slots are skipped, so a position in the result can differ from the index in materials.
  std::vector<Material*> out;
  for (size_t i = 0; i < materials.size(); ++i)
    if (Material* m = MutableMaterial(i)) out.push_back(m);
  return out;
}

int MeshRenderer::BlendShapeCount() const {
  return GetMesh() ? static_cast<int>(GetMesh()->targets.size()) : 0;
}

float MeshRenderer::BlendShapeWeight(int index) const {
  if (index < 0 || index >= static_cast<int>(blendShapeWeights.size())) return 0.0f;
  return blendShapeWeights[index];
}

void MeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= BlendShapeCount()) return;
  // Setting index 3 on an empty list makes four weights, the first three 0.
  if (static_cast<int>(blendShapeWeights.size()) <= index)
    blendShapeWeights.resize(index + 1, 0.0f);
  blendShapeWeights[index] = std::clamp(weight, 0.0f, 100.0f);
}

bool MeshRenderer::HasBlendedShape() const {
  // Weights beyond the current mesh's targets do not count.
  const int count = std::min(BlendShapeCount(), static_cast<int>(blendShapeWeights.size()));
  for (int i = 0; i < count; ++i)
    if (blendShapeWeights[i] > 0.0f) return true;
  return false;
}

}  // namespace rf
