#pragma once
// The camera rig: a parent that trails the row every physics step, and the camera node under it
// switched between preset poses, plus a position shake.
#include <vector>

#include "framework/singleton.h"

namespace rowfire {

class EX_CameraManager : public Singleton<EX_CameraManager> {
 public:
  enum class CameraState { Idle = 0, Run = 1, Finish = 2, Attachment = 3 };

  CameraState currentCameraState = CameraState::Idle;
  bool canFollow = true;
  rf::Ref<rf::Node> CameraParent;
  rf::Ref<rf::Node> Camera;
  rf::Ref<rf::Node> target;
  float smoothedSpeed = 0.35f;
  std::vector<rf::Ref<rf::Node>> CameraPositions;

  void FixedUpdate() override;
  void ChangeCamState(CameraState state, float time);
  void CamShake(float duration, float strength, int vibrato, int randomness);
  // A short zoom kick of the camera's field of view (degrees, there and back in `duration`):
  // the felt answer to a gate pass or a merge. A punch during a punch restarts from the rest
  // value, so kicks never add up.
  void Punch(float degrees = 3.0f, float duration = 0.16f);

 private:
  float restFieldOfView_ = 0.0f;  // 0 until the first punch
};

// Moves `node` toward `target` by clamp(factor, 0, 1) of the remaining distance.
void FollowStep(rf::Node& node, const rf::Node& target, float factor);

class CameraFollow : public rf::Component {
 public:
  rf::Ref<rf::Node> target;
  float smoothedSpeed = 0.125f;
  void FixedUpdate() override;
};

// Keeps a node facing the way the main camera faces (labels, sprites).
class LookAtCamera : public rf::Component {
 public:
  void LateUpdate() override;
};

}  // namespace rowfire
