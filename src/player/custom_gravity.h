#pragma once
// Gives one body a gravity of its own in place of the world's: the world's gravity is switched
// off on the node's body at start, and `customGravity` (m/s², whatever the mass) is applied every
// physics step.
#include "platform/scene/node.h"

namespace rf {
class Rigidbody;
}

namespace rowfire {

class CustomGravity : public rf::Component {
 public:
  rf::Vec3 customGravity{0.0f, -5.0f, 0.0f};

  void Start() override;
  void FixedUpdate() override;

 private:
  rf::Ref<rf::Rigidbody> rb;
};

}  // namespace rowfire
