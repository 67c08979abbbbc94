#pragma once
// Templates: node trees described in data files, kept as inert prototypes (never part of a scene,
// no lifecycle) and cloned into the scene on instantiation.
#include <memory>
#include <string>

#include "platform/reflect/codec_fwd.h"
#include "platform/scene/node.h"

namespace rf {

class Template {
 public:
  Template(std::string path, std::unique_ptr<Node> root)
      : path_(std::move(path)), root_(std::move(root)) {}
  const std::string& Path() const { return path_; }
  const Node& Root() const { return *root_; }
  Node& MutableRoot() { return *root_; }

 private:
  std::string path_;
  std::unique_ptr<Node> root_;
};

// A field that names a template, by data path ("templates/bullet.json") or inline.
struct TemplateRef {
  std::shared_ptr<const Template> asset;
  std::string path;
  explicit operator bool() const { return asset != nullptr; }
  const Template* operator->() const { return asset.get(); }
};

template <>
struct reflect::Codec<TemplateRef>;  // template_codec.h

}  // namespace rf
