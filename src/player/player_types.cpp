/*
 * Binds the components of this folder and their public fields to names in the reflection registry,
 * in one function that holds the whole list. Each name is a string beside a member pointer, so
 * renaming a member in C++ leaves the registered name unchanged. Private members, such as found
 * bodies and drag positions, are not registered.
 */
#include "player/player_types.h"

#include "framework/ex_game_manager.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/template_codec.h"
#include "player/camera_manager.h"
#include "player/custom_gravity.h"
#include "player/player_controller.h"
#include "player/player_runner_controller.h"

namespace rowfire {

void RegisterPlayerTypes() {
  using rf::reflect::Registry;
  // The counts equal the number of enumerators, whose values run from 0 without gaps: 0 to 3 here
  // and 0 to 4 below.
  Registry::Enum<EX_CameraManager::CameraState>(4);
  Registry::Enum<PlayerController::PlatformStates>(5);
  // The game manager's reference to the row: a field of the framework's class, bound here where
  // the row's type is known.
  Registry::Component<EX_GameManager>("EX_GameManager").Field("player", &EX_GameManager::player);
  using CM = EX_CameraManager;
  // ChangeCamState uses the state's number as an index into CameraPositions, so the order of that
  // list matters: Idle, Run, Finish, Attachment.
  Registry::Component<CM>("EX_CameraManager")
      .Field("currentCameraState", &CM::currentCameraState)
      .Field("canFollow", &CM::canFollow)
      .Field("CameraParent", &CM::CameraParent)
      .Field("Camera", &CM::Camera)
      .Field("target", &CM::target)
      .Field("smoothedSpeed", &CM::smoothedSpeed)
      .Field("CameraPositions", &CM::CameraPositions)
      .NonEmpty();
  Registry::Component<CameraFollow>("CameraFollow")
      .Field("target", &CameraFollow::target)
      .Field("smoothedSpeed", &CameraFollow::smoothedSpeed);
  // This type has no fields to bind.
  Registry::Component<LookAtCamera>("LookAtCamera");
  using PC = PlayerController;
  // PlayerController::Start overwrites currentSpeedSideways and currentSpeed from the two run
  // speeds, so values given to them before that don't last.
  Registry::Component<PC>("PlayerController")
      .Field("clampValue", &PC::clampValue)
      .Field("canMove", &PC::canMove)
      .Field("canShoot", &PC::canShoot)
      .Field("runSpeedSideways", &PC::runSpeedSideways)
      .Field("runSpeed", &PC::runSpeed)
      .Field("ObstacleHit", &PC::ObstacleHit)
      .Field("slowFactor", &PC::slowFactor)
      .Field("boostFactor", &PC::boostFactor)
      .Field("RLPlatformSpeed", &PC::RLPlatformSpeed)
      .Field("currentPlatformFactor", &PC::currentPlatformFactor)
      .Field("platformState", &PC::platformState)
      .Field("_weapons", &PC::_weapons)
      .Field("_distanceBetweenObjectsX", &PC::_distanceBetweenObjectsX)
      .Field("_weaponLerpSpeed", &PC::_weaponLerpSpeed)
      .Field("currentSpeedSideways", &PC::currentSpeedSideways)
      .Field("currentSpeed", &PC::currentSpeed);
  using RC = PlayerRunnerController;
  // The numbers default to zero: a speed left at 0 keeps the character in place, and an xPosClamp
  // of 0 holds its x at 0.
  Registry::Component<RC>("PlayerRunnerController")
      .Field("autoCentering", &RC::autoCentering)
      .Field("keepWalking", &RC::keepWalking)
      .Field("sensitivity", &RC::sensitivity)
      .Field("speed", &RC::speed)
      .Field("rotateClamp", &RC::rotateClamp)
      .Field("xPosClamp", &RC::xPosClamp);
  Registry::Component<CustomGravity>("CustomGravity")
      .Field("customGravity", &CustomGravity::customGravity);
}

}  // namespace rowfire
