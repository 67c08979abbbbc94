#include "track/track_util.h"

#include <fmt/format.h>

#include <algorithm>

#include "framework/time_manager.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"

namespace rowfire {

void SinkAndDestroy(rf::Node* node, float y, float seconds) {
  rf::Ref<rf::Node> ref(node);
  rf::Tween::MoveY(node, y, seconds).OnComplete([ref] {
    if (rf::Node* n = ref.Get()) rf::Host::Current().GetScene().Destroy(n);
  });
}

void SetColliderEnabled(rf::Node* node, bool enabled) {
  if (!node) return;
  if (auto* collider = node->GetComponent<rf::Collider>()) collider->SetEnabled(enabled);
}

std::string Where(const rf::Component& owner, const char* type) {
  return fmt::format("{} on \"{}\"", type, owner.GetNode()->Name());
}

}  // namespace rowfire
