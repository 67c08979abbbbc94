/*
 * Node helpers and a log filter: a node sinks by tween and is destroyed when the tween completes,
 * and a problem text is logged once per OnceLog.
 */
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
    // The ref reads empty if the node went away during the tween; then there is nothing left to
    // destroy.
    if (rf::Node* n = ref.Get()) rf::Host::Current().GetScene().Destroy(n);
  });
}

void SetColliderEnabled(rf::Node* node, bool enabled) {
  if (!node) return;
  if (auto* collider = node->GetComponent<rf::Collider>()) collider->SetEnabled(enabled);
}

void OnceLog::Error(const rf::Component& owner, const char* type, const std::string& problem) {
  // Only the problem text is compared; type and owner do not count.
  if (std::find(said_.begin(), said_.end(), problem) != said_.end()) return;
  said_.push_back(problem);
  rf::log::Error(fmt::format("{} on \"{}\": {}", type, owner.GetNode()->Name(), problem));
}

}  // namespace rowfire
