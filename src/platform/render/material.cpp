/*
 * Turns material data into Material objects and back. A path in the data goes through the current
 * host's library, which caches files that loaded without problems, or straight to the file loader
 * when there is no library; an object is read inline. Both routes fill the material through
 * ReadMaterial. Writing goes the other way: a path for a shared material that came from a file, an
 * inline object otherwise.
 */
#include "platform/render/material.h"

#include "platform/reflect/template_library.h"
#include "platform/render/material_codec.h"
#include "platform/render/texture_codec.h"

namespace rf {
namespace {
constexpr std::string_view kInstanceSuffix = " (Instance)";

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

template <class T>
void ReadKey(const reflect::Json& j, const char* key, T& value, reflect::ReadContext& ctx) {
  if (!j.contains(key)) return;
  reflect::ReadContext::Scope scope(ctx, key);
  reflect::Codec<T>::Read(value, j[key], ctx);
}

// "comment" is accepted but never read, so data can carry a note without an unknown-key error.
const char* const kMaterialKeys[] = {"name",         "color",    "mainTexture", "textureOffset",
                                     "textureScale", "emission", "comment"};

// Reads the material keys of `j` (every key optional); problems go to `ctx`.
void ReadMaterial(Material& m, const reflect::Json& j, reflect::ReadContext& ctx) {
  if (!j.is_object()) return ctx.Error("a material is an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find(std::begin(kMaterialKeys), std::end(kMaterialKeys), it.key()) !=
        std::end(kMaterialKeys))
      continue;
    reflect::ReadContext::Scope scope(ctx, it.key());
    ctx.Error("unknown material key \"" + it.key() + "\"");
  }
  // Starting from the material's present values lets an absent key keep its default, since ReadKey
  // then leaves its target alone.
  std::string name = m.Name();
  rf::Color color = m.Color();
  TextureRef texture = m.MainTexture();
  Vec2 offset = m.TextureOffset(), scale = m.TextureScale();
  float emission = m.Emission();
  ReadKey(j, "name", name, ctx);
  ReadKey(j, "color", color, ctx);
  ReadKey(j, "mainTexture", texture, ctx);
  ReadKey(j, "textureOffset", offset, ctx);
  ReadKey(j, "textureScale", scale, ctx);
  ReadKey(j, "emission", emission, ctx);
  m.SetName(std::move(name));
  m.SetColor(color);
  m.SetMainTexture(std::move(texture));
  m.SetTextureOffset(offset);
  m.SetTextureScale(scale);
  m.SetEmission(emission);
}

reflect::Json WriteMaterial(const Material& m) {
  const reflect::WriteContext w;
  return {{"name", m.Name()},
          {"color", reflect::Codec<Vec4>::Write(m.Color(), w)},
          {"mainTexture", reflect::Codec<TextureRef>::Write(m.MainTexture(), w)},
          {"textureOffset", reflect::Codec<Vec2>::Write(m.TextureOffset(), w)},
          {"textureScale", reflect::Codec<Vec2>::Write(m.TextureScale(), w)},
          {"emission", m.Emission()}};
}
}  // namespace

// "road" becomes "road (Instance)", and copying that again adds no second suffix. The source path
// is not copied, so an instance is written out as an inline object with its own values.
std::shared_ptr<Material> Material::MakeInstance(ObjectId owner) const {
  auto copy = std::make_shared<Material>(
      EndsWith(name_, kInstanceSuffix) ? name_ : name_ + std::string(kInstanceSuffix));
  copy->color_ = color_;
  copy->main_texture_ = main_texture_;
  copy->texture_offset_ = texture_offset_;
  copy->texture_scale_ = texture_scale_;
  copy->emission_ = emission_;
  copy->owner_ = owner;
  return copy;
}

MaterialRef LoadMaterialFile(const std::string& data_path, std::vector<reflect::Issue>& issues) {
  reflect::Json json;
  if (!reflect::ParseFile(data_path, json, issues)) return nullptr;
  // The caller's list may already hold issues from elsewhere, so failure is judged by growth, not
  // by the list being non-empty.
  const size_t before = issues.size();
  reflect::ReadContext ctx(data_path, issues, nullptr);
  auto material = std::make_shared<Material>();
  ReadMaterial(*material, json, ctx);
  if (issues.size() != before) return nullptr;
  material->source_path_ = data_path;
  return material;
}

MaterialRef MaterialLibrary::Get(const std::string& data_path,
                                 std::vector<reflect::Issue>& issues) {
  for (const auto& [path, material] : cache_)
    if (path == data_path) return material;
  MaterialRef material = LoadMaterialFile(data_path, issues);
  // Failures are not cached: the next Get reads the file again and reports its problems again.
  // Paths are compared as plain text, so two spellings of one file make two materials.
  if (material) cache_.emplace_back(data_path, material);
  return material;
}

MaterialLibrary* MaterialLibrary::Current() {
  Host* host = Host::CurrentOrNull();
  return host ? host->Get<MaterialLibrary>() : nullptr;
}

}  // namespace rf

namespace rf::reflect {

void Codec<MaterialRef>::Read(MaterialRef& v, const Json& j, ReadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (j.is_object()) {
    auto material = std::make_shared<Material>();
    ReadMaterial(*material, j, ctx);
    v = material;
    return;
  }
  if (!j.is_string()) return ctx.Error("expected a material file path, a material object or null");
  // The loader's issues are gathered apart so each can be passed to `ctx` with a prefix. When
  // loading fails, `v` keeps the value it had.
  std::vector<Issue> issues;
  const std::string path = j.get<std::string>();
  MaterialLibrary* library = MaterialLibrary::Current();
  MaterialRef material = library ? library->Get(path, issues) : LoadMaterialFile(path, issues);
  for (const Issue& issue : issues) ctx.Error("material: " + issue.ToString());
  if (material) v = material;
}

Json Codec<MaterialRef>::Write(const MaterialRef& v, const WriteContext&) {
  if (!v) return nullptr;
  // Only the path is stored here, so values changed in code on a shared file material are not
  // written. An owned copy must spell out its fields.
  if (!v->SourcePath().empty() && !v->Owner()) return v->SourcePath();
  return WriteMaterial(*v);
}

}  // namespace rf::reflect
