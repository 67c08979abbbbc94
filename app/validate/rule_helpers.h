#pragma once
// Small pieces the component rules share.
#include <string>

#include "app/validate/checks.h"
#include "platform/physics/collider.h"
#include "platform/scene/node.h"

namespace rowfire::validate {

// `field` must name something; `use` says what needs it ("every gate hides it at set-up").
template <class R>
void NeedRef(const R& ref, const std::string& field, const std::string& use, Findings& out) {
  if (!ref) out.push_back({field, field + " names nothing, and " + use});
}

// Every entry of a list of references must name something.
template <class R>
void NeedEntries(const std::vector<R>& refs, const std::string& field, const std::string& use,
                 Findings& out) {
  for (size_t i = 0; i < refs.size(); ++i)
    if (!refs[i])
      out.push_back({field + "/" + std::to_string(i),
                     field + " entry " + std::to_string(i) + " names nothing, and " + use});
}

inline bool HasCollider(const rf::Node& node) {
  for (const auto& c : node.Components())
    if (dynamic_cast<const rf::Collider*>(c.get())) return true;
  return false;
}

inline bool HasTrigger(const rf::Node& node) {
  for (const auto& c : node.Components())
    if (const auto* collider = dynamic_cast<const rf::Collider*>(c.get()))
      if (collider->isTrigger) return true;
  return false;
}

// The node of a component that contacts find by tag and by trigger.
inline void NeedTaggedTrigger(const rf::Node& node, const std::string& tag, const std::string& use,
                              Findings& out) {
  if (node.Tag() != tag)
    out.push_back(
        {"", "its node is tagged \"" + node.Tag() + "\", not \"" + tag + "\", and " + use});
  if (!HasTrigger(node)) out.push_back({"", "its node has no trigger collider, and " + use});
}

}  // namespace rowfire::validate
