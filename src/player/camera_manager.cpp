/*
 * Moves nodes toward their targets a fraction per physics step and plays tweens on the camera
 * node. FollowStep is shared by the rig and the plain follower, while pose changes and shakes act
 * on the camera under the rig's parent, so following and tweening don't write the same node. Punch
 * works apart from both, on the field of view.
 */
#include "player/camera_manager.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/tween/tween.h"

namespace rowfire {

void FollowStep(rf::Node& node, const rf::Node& target, float factor) {
  const rf::Vec3 p = node.Position();
  // At 0.35 a gap of 10 shrinks to 6.5, then to 4.225; the clamp keeps a larger factor from
  // overshooting the target.
  node.SetPosition(p + (target.Position() - p) * std::clamp(factor, 0.0f, 1.0f));
}

void EX_CameraManager::FixedUpdate() {
  rf::Node* parent = CameraParent.Get();
  rf::Node* followed = target.Get();
  if (canFollow && parent && followed) FollowStep(*parent, *followed, smoothedSpeed);
}

void EX_CameraManager::ChangeCamState(CameraState state, float time) {
  currentCameraState = state;
  rf::Node* camera = Camera.Get();
  const size_t index = static_cast<size_t>(state);
  // The state is already recorded here, even when no pose exists for it.
  if (!camera || index >= CameraPositions.size()) return;
  rf::Node* pose = CameraPositions[index].Get();
  if (!pose) return;
  rf::Tweens::Complete(camera);
  rf::Tween::MoveLocal(camera, pose->LocalPosition(), time);
  rf::Tween::RotateLocal(camera, pose->LocalEuler(), time);
}

void EX_CameraManager::CamShake(float duration, float strength, int vibrato, int randomness) {
  rf::Node* camera = Camera.Get();
  if (!camera) return;
  rf::Tweens::Complete(camera);
  rf::Tween::ShakePosition(camera, duration, strength, vibrato, static_cast<float>(randomness),
                           /*snapping=*/false, /*fade_out=*/true);
}

void EX_CameraManager::Punch(float degrees, float duration) {
  rf::Node* node = Camera.Get();
  auto* camera = node ? node->GetComponent<rf::Camera>() : nullptr;
  if (!camera || !(duration > 0.0f)) return;
  const rf::TweenTarget target(static_cast<const rf::Object*>(camera));
  if (rf::Tweens::IsTweening(target)) {
    // A killed kick leaves the view partway. Without restoring it first, a kick stopped at 58 of
    // 60 degrees would make 58 the new rest value.
    rf::Tweens::Kill(target);
    camera->fieldOfView = restFieldOfView_;
  }
  restFieldOfView_ = camera->fieldOfView;
  // With the defaults, 60 degrees goes to 57 in 0.08 s and back in another 0.08 s.
  rf::Tween::To([camera] { return camera->fieldOfView; },
                [camera](float fov) { camera->fieldOfView = fov; }, restFieldOfView_ - degrees,
                duration * 0.5f, target)
      .Ease(rf::Ease::OutQuad)
      .Loops(2, rf::Loop::Yoyo);
}

void CameraFollow::FixedUpdate() {
  if (rf::Node* followed = target.Get()) FollowStep(*GetNode(), *followed, smoothedSpeed);
}

void LookAtCamera::LateUpdate() {
  rf::Camera* main = rf::Camera::Main();
  if (!main) return;
  // Same facing as the camera: a label on a turning parent still reads straight on.
  GetNode()->SetRotation(main->GetNode()->Rotation());
}

}  // namespace rowfire
