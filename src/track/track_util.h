#pragma once
// Small pieces the track objects share: the game's timer, safe toggles of referenced nodes, and
// the label of an object's data problems.
#include <string>
#include <vector>

#include "framework/time_manager.h"  // GameTimer
#include "platform/core/once_log.h"
#include "platform/scene/node.h"
#include "platform/tween/tween.h"

namespace rf {
class Collider;
}

namespace rowfire {

// Tweens the node down to world y = `y` over `seconds`, then destroys it.
void SinkAndDestroy(rf::Node* node, float y, float seconds);
// The first collider on the node (a gun's touch trigger, a crate's body).
void SetColliderEnabled(rf::Node* node, bool enabled);

// "<type> on "<node>"": where a problem of a track object is, for rf::OnceLog::Error.
std::string Where(const rf::Component& owner, const char* type);

}  // namespace rowfire
