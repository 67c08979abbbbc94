#pragma once
// A running character steered by dragging the pointer: a horizontal drag turns it (within
// ±rotateClamp degrees of straight ahead) and it runs along its facing direction at `speed`.
// Without a hold it can turn back toward straight ahead and keep running; its x position stays
// within ±xPosClamp. Nothing happens outside the Play state, not even the clamp.
#include "platform/scene/node.h"

namespace rf {
class Rigidbody;
}

namespace rowfire {

class PlayerRunnerController : public rf::Component {
 public:
  static constexpr const char* kRunning = "Running";  // animator bool

  // Editor-set.
  bool autoCentering = false;
  bool keepWalking = false;
  float sensitivity = 0.0f;
  float speed = 0.0f;
  float rotateClamp = 0.0f;  // degrees
  float xPosClamp = 0.0f;    // metres

  void Start() override;
  void Update() override;

  // The signed shortest turn in degrees from `from` to `to`, in (-180, 180].
  static float DeltaAngle(float from, float to);

 private:
  void Turn();
  void Run();
  void ReturnTowardStraight();
  void ClampX();
  void SetRunning(bool running);

  bool holding = false;
  rf::Vec3 pos1{0.0f};
  rf::Vec3 pos2{0.0f};
  rf::Ref<rf::Rigidbody> rb;
  bool initWalk = false;
};

}  // namespace rowfire
