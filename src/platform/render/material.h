#pragma once
// Materials: named, shared assets (colour, main texture with offset and scale, a little glow).
//
// A material file (data/materials/*.json) or an inline object in a renderer's data defines one:
// {"name", "color", "mainTexture", "textureOffset", "textureScale", "emission"}. Renderers share
// materials until code asks a renderer for a material it may change (MutableMaterial): that
// renderer then gets its own copy named "<name> (Instance)", and other renderers keep the
// shared one. Materials are scene objects (Object), so tweens and Ref<Material> can tell when one
// is gone; they live as long as the renderers, templates or library that hold them.
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/reflect/codec_fwd.h"
#include "platform/render/texture.h"

namespace rf {

class Material final : public Object {
 public:
  explicit Material(std::string name = "Material") : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  rf::Color Color() const { return color_; }
  void SetColor(const rf::Color& c) { color_ = c; }
  const TextureRef& MainTexture() const { return main_texture_; }
  void SetMainTexture(TextureRef t) { main_texture_ = std::move(t); }
  Vec2 TextureOffset() const { return texture_offset_; }
  void SetTextureOffset(const Vec2& o) { texture_offset_ = o; }
  Vec2 TextureScale() const { return texture_scale_; }
  void SetTextureScale(const Vec2& s) { texture_scale_ = s; }
  // 0: lit by the scene's light; 1: shown at its full colour whatever the light (bullets, glow).
  float Emission() const { return emission_; }
  void SetEmission(float e) { emission_ = e; }
  // Drawn blended, after the opaque objects, when its colour is not fully opaque.
  bool Transparent() const { return color_.a < 0.999f; }

  // The data file it was read from; empty for inline materials and instance copies.
  const std::string& SourcePath() const { return source_path_; }
  // The renderer that owns this copy; empty for shared materials.
  ObjectId Owner() const { return owner_; }

  // A copy owned by `owner`, named "<name> (Instance)" (a copy of a copy keeps its name).
  std::shared_ptr<Material> MakeInstance(ObjectId owner) const;

 private:
  friend std::shared_ptr<Material> LoadMaterialFile(const std::string& data_path,
                                                    std::vector<reflect::Issue>& issues);
  std::string name_;
  rf::Color color_{1.0f};
  TextureRef main_texture_;
  Vec2 texture_offset_{0.0f};
  Vec2 texture_scale_{1.0f};
  float emission_ = 0.0f;
  std::string source_path_;
  ObjectId owner_;
};

using MaterialRef = std::shared_ptr<Material>;

// The material files of one host, each loaded once and shared by every renderer naming it.
class MaterialLibrary : public Subsystem {
 public:
  // The material of a data file ("materials/road.json"); null with the problems in `issues`.
  MaterialRef Get(const std::string& data_path, std::vector<reflect::Issue>& issues);
  size_t Size() const { return cache_.size(); }
  // Forgets every file, so the next Get reads it again (a saved material); materials already
  // given out stay as they are.
  void Clear() { cache_.clear(); }

  // The library of the current host, or null (materials are then loaded unshared).
  static MaterialLibrary* Current();

 private:
  std::vector<std::pair<std::string, MaterialRef>> cache_;
};

// Loads a material file without any library.
MaterialRef LoadMaterialFile(const std::string& data_path, std::vector<reflect::Issue>& issues);

}  // namespace rf

template <>
struct rf::reflect::Codec<rf::MaterialRef>;  // material_codec.h
