#pragma once
// The finish road of a level. It registers itself with the game manager when it starts.
#include "platform/scene/node.h"

namespace rowfire {

class LevelEnd : public rf::Component {
 public:
  void Start() override;
};

}  // namespace rowfire
