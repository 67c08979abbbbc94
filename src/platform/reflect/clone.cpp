/*
 * Copies a node tree in two passes. CopyNode builds the nodes and components depth first, noting
 * the new id for each old one; CloneTree then redirects the references through that map. The
 * second pass has to wait for the whole tree, because a field may refer to a node that is copied
 * later.
 */
#include "platform/reflect/clone.h"

#include "platform/core/log.h"
#include "platform/reflect/registry_lookup.h"

namespace rf::reflect {
namespace {

// Does not own the component: the copied node does, and the pointer stays good because moving a
// unique_ptr leaves its object in place.
struct Copy {
  Component* copy;
  const TypeInfo* info;
};

std::unique_ptr<Node> CopyNode(const Node& src, IdMap& ids, std::vector<Copy>& copies) {
  auto node = std::make_unique<Node>(src.Name());
  ids[IdKey(src.Id())] = node->Id();
  node->SetTag(src.Tag());
  node->SetActive(src.ActiveSelf());
  node->SetLocalPosition(src.LocalPosition());
  node->SetLocalRotation(src.LocalRotation());
  node->SetLocalScale(src.LocalScale());
  for (const auto& c : src.Components()) {
    const TypeInfo* info = Registry::Find(*c);
    if (!info) {
      log::Error("cannot copy a component of an unregistered type on node \"" + src.Name() + "\"");
      continue;
    }
    std::unique_ptr<Component> copy = info->create();
    for (const FieldInfo& f : info->fields) f.copy(*copy, *c);
    copy->SetEnabled(c->Enabled());
    ids[IdKey(c->Id())] = copy->Id();
    copies.push_back({copy.get(), info});
    node->AddComponent(std::move(copy));
  }
  for (const auto& child : src.Children()) {
    node->AddChild(CopyNode(*child, ids, copies));
  }
  return node;
}

}  // namespace

std::unique_ptr<Node> CloneTree(const Node& source) {
  IdMap ids;
  std::vector<Copy> copies;
  std::unique_ptr<Node> root = CopyNode(source, ids, copies);
  for (const Copy& c : copies)
    for (const FieldInfo& f : c.info->fields) f.remap(*c.copy, ids);
  return root;
}

}  // namespace rf::reflect
