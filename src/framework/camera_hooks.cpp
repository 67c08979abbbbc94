/*
 * Turns two plain calls into state changes of the camera manager, so callers need neither its
 * header nor its state names.
 */
#include "framework/camera_hooks.h"

#include "player/camera_manager.h"

namespace rowfire {
namespace {

void ChangeTo(EX_CameraManager::CameraState state, float seconds) {
  if (auto* camera = EX_CameraManager::Instance()) camera->ChangeCamState(state, seconds);
}

}  // namespace

void CameraToAttachment(float seconds) {
  ChangeTo(EX_CameraManager::CameraState::Attachment, seconds);
}

void CameraToIdle(float seconds) {
  ChangeTo(EX_CameraManager::CameraState::Idle, seconds);
}

}  // namespace rowfire
