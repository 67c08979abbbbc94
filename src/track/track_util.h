#pragma once
// Small pieces the track objects share: the game's timer, safe toggles of referenced nodes, and
// an error log that speaks once per object and problem (bad scene data must not flood the log
// every frame).
#include <string>
#include <vector>

#include "framework/time_manager.h"  // GameTimer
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

class OnceLog {
 public:
  // Logs "<owner> on "<node>": <problem>" as an error the first time only.
  void Error(const rf::Component& owner, const char* type, const std::string& problem);

 private:
  std::vector<std::string> said_;
};

}  // namespace rowfire
