/*
 * Names a component through the registry and reports changes of its enabled flag to the scene.
 */
#include "platform/scene/component.h"

#include "platform/reflect/registry_lookup.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"

namespace rf {

const std::string& Component::TypeName() const {
  return reflect::Registry::NameOf(*this);
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without a scene, only the flag changes.
  if (node_ && node_->GetScene()) node_->GetScene()->OnEnabledChanged(this);
}

}  // namespace rf
