#include "platform/render/material.h"

#include "platform/reflect/template.h"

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

const char* const kMaterialKeys[] = {"name",         "color",    "mainTexture", "textureOffset",
                                     "textureScale", "emission", "comment"};
}  // namespace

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

void Material::Read(const reflect::Json& j, reflect::ReadContext& ctx) {
  if (!j.is_object()) return ctx.Error("a material is an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find(std::begin(kMaterialKeys), std::end(kMaterialKeys), it.key()) !=
        std::end(kMaterialKeys))
      continue;
    reflect::ReadContext::Scope scope(ctx, it.key());
    ctx.Error("unknown material key \"" + it.key() + "\"");
  }
  ReadKey(j, "name", name_, ctx);
  ReadKey(j, "color", color_, ctx);
  ReadKey(j, "mainTexture", main_texture_, ctx);
  ReadKey(j, "textureOffset", texture_offset_, ctx);
  ReadKey(j, "textureScale", texture_scale_, ctx);
  ReadKey(j, "emission", emission_, ctx);
}

reflect::Json Material::Write() const {
  const reflect::WriteContext w;
  return {{"name", name_},
          {"color", reflect::Codec<Vec4>::Write(color_, w)},
          {"mainTexture", reflect::Codec<TextureRef>::Write(main_texture_, w)},
          {"textureOffset", reflect::Codec<Vec2>::Write(texture_offset_, w)},
          {"textureScale", reflect::Codec<Vec2>::Write(texture_scale_, w)},
          {"emission", emission_}};
}

MaterialRef LoadMaterialFile(const std::string& data_path, std::vector<reflect::Issue>& issues) {
  reflect::Json json;
  if (!reflect::ParseFile(data_path, json, issues)) return nullptr;
  const size_t before = issues.size();
  reflect::ReadContext ctx(data_path, issues, nullptr);
  auto material = std::make_shared<Material>();
  material->Read(json, ctx);
  if (issues.size() != before) return nullptr;
  material->source_path_ = data_path;
  return material;
}

MaterialRef MaterialLibrary::Get(const std::string& data_path,
                                 std::vector<reflect::Issue>& issues) {
  for (const auto& [path, material] : cache_)
    if (path == data_path) return material;
  MaterialRef material = LoadMaterialFile(data_path, issues);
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
    material->Read(j, ctx);
    v = material;
    return;
  }
  if (!j.is_string()) return ctx.Error("expected a material file path, a material object or null");
  std::vector<Issue> issues;
  const std::string path = j.get<std::string>();
  MaterialLibrary* library = MaterialLibrary::Current();
  MaterialRef material = library ? library->Get(path, issues) : LoadMaterialFile(path, issues);
  for (const Issue& issue : issues) ctx.Error("material: " + issue.ToString());
  if (material) v = material;
}

Json Codec<MaterialRef>::Write(const MaterialRef& v, const WriteContext&) {
  if (!v) return nullptr;
  if (!v->SourcePath().empty() && !v->Owner()) return v->SourcePath();
  return v->Write();
}

}  // namespace rf::reflect
