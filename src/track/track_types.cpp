/*
 * Describes the track components to the reflection registry, pairing each class and field with the
 * text name that data uses for it. One public function registers the enumerations and the gate,
 * then calls a private helper for each remaining family. The names are plain strings, separate
 * from the C++ identifiers: renaming a member leaves its key alone, while changing a key breaks
 * data written with the old one. Fields worked out at run time are mostly left out.
 */
#include "track/track_types.h"

#include "platform/overlay/ui_image.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/template_codec.h"
#include "platform/render/material_codec.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"
#include "platform/render/trail.h"
#include "platform/tween/ease_codec.h"
#include "track/collectable_bullet_controller.h"
#include "track/collectable_controller.h"
#include "track/gate_behaviour.h"
#include "track/obstacle_movement.h"
#include "track/obstacle_rl.h"
#include "track/obstacles.h"
#include "track/platforms.h"
#include "track/traps.h"
#include "track/weapon_door_controller.h"
#include "track/weapon_door_gun_door_controller.h"
#include "weapons/weapon_controller.h"

namespace rowfire {
namespace {

using rf::reflect::Registry;

// The door and its gun door each register a _doors key, bound to their own class's member. They
// are separate entries, so a change to one does not carry over to the other.
void RegisterDoorTypes() {
  using D = WeaponDoorController;
  Registry::Component<D>("WeaponDoorController")
      .Field("_conveyorSpeed", &D::_conveyorSpeed)
      .Field("_maxBulletCount", &D::_maxBulletCount)
      .Field("_conveyorRenderer", &D::_conveyorRenderer)
      .Field("_shredder", &D::_shredder)
      .Field("_bulletTemplate", &D::_bulletTemplate)
      .Field("_doorNeedXps", &D::_doorNeedXps)
      .Field("_weaponLevels", &D::_weaponLevels)
      .Field("_bulletSpawnPoint", &D::_bulletSpawnPoint)
      .Field("_doors", &D::_doors)
      .Field("_shredderParticle", &D::_shredderParticle)
      .Field("_StockedBulletCount", &D::_StockedBulletCount)
      .Field("_door1BulletCount", &D::_door1BulletCount)
      .Field("_door2BulletCount", &D::_door2BulletCount)
      .Field("_door3BulletCount", &D::_door3BulletCount)
      .Field("_doorLevel", &D::_doorLevel);
  using GD = WeaponDoorGunDoorController;
  Registry::Component<GD>("WeaponDoorGunDoorController")
      .Field("_weaponController", &GD::_weaponController)
      .Field("_doors", &GD::_doors)
      .Field("_images", &GD::_images)
      .Field("_isFilled", &GD::_isFilled);
}

// The crate and its bullet are registered as two independent components; the bullet exposes just
// its speed.
void RegisterCollectableTypes() {
  using C = CollectableController;
  Registry::Component<C>("CollectableController")
      .Field("_maxHealth", &C::_maxHealth)
      .Field("_weaponLevel", &C::_weaponLevel)
      .Field("_platform", &C::_platform)
      .Field("_platformShattered", &C::_platformShattered)
      .Field("_bullets", &C::_bullets)
      .Field("_currentHealthText", &C::_currentHealthText)
      .Field("_weaponLevelText", &C::_weaponLevelText);
  using B = CollectableBulletController;
  Registry::Component<B>("CollectableBulletController").Field("_speed", &B::_speed);
}

void RegisterObstacleTypes() {
  // hitCounter is registered too, so data can start an obstacle partly worn: with hitCounter 1 and
  // ObstacleHealth 3 it sinks at the second touch.
  Registry::Component<Obstacles>("Obstacles")
      .Field("DestroyOnHit", &Obstacles::DestroyOnHit)
      .Field("ObstacleHealth", &Obstacles::ObstacleHealth)
      .Field("hitCounter", &Obstacles::hitCounter);
  using M = ObstacleMovement;
  // startPosition and startTarget are absent because Start computes them, and timer and
  // isDistanceComplete because the hit drive keeps them. isHit is present, so a node can be set to
  // drive from its first physics step, provided hasHitMovement is set as well.
  Registry::Component<M>("ObstacleMovement")
      .Field("isHit", &M::isHit)
      .Field("hasIdleMovement", &M::hasIdleMovement)
      .Field("target", &M::target)
      .Field("targetTime", &M::targetTime)
      .Field("hasHitMovement", &M::hasHitMovement)
      .Field("movementTimeX", &M::movementTimeX)
      .Field("movementSpeedZ", &M::movementSpeedZ)
      .Field("movementDir", &M::movementDir)
      .Field("stopAllMovementOnDistanceComplete", &M::stopAllMovementOnDistanceComplete)
      .Field("isTaked", &M::isTaked);
  // SelectedObstacle is not listed: Start overwrites it from the three flags, so a value from data
  // would have no effect.
  Registry::Component<ObstacleRL>("ObstacleRL")
      .Field("Wall", &ObstacleRL::Wall)
      .Field("Spike", &ObstacleRL::Spike)
      .Field("Saw", &ObstacleRL::Saw)
      .Field("WallObs", &ObstacleRL::WallObs)
      .Field("SpikeObs", &ObstacleRL::SpikeObs)
      .Field("SawObs", &ObstacleRL::SawObs);
  // Registered as a plain struct, not a component, since it describes a value and is not attached
  // to a node by itself.
  Registry::Struct<Phase>("Phase")
      .Field("mode", &Phase::mode)
      .Field("vector", &Phase::vector)
      .Field("time", &Phase::time)
      .Field("easeType", &Phase::easeType)
      .Field("delay", &Phase::delay);
  Registry::Component<Traps>("Traps")
      .Field("Phases", &Traps::Phases)
      .Field("startDelay", &Traps::startDelay);
}

void RegisterPlatformTypes() {
  Registry::Component<Platforms>("Platforms")
      .Field("PlatformType", &Platforms::PlatformType)
      .Field("speedFactor", &Platforms::speedFactor)
      .Field("BfMaterial", &Platforms::BfMaterial)
      .Field("LRMaterial", &Platforms::LRMaterial);
  // Has no fields to set, but is still registered so that it has a name in the registry; its
  // tiling comes from the node's scale.
  Registry::Component<GroundTextureAdjuster>("GroundTextureAdjuster");
}

}  // namespace

void RegisterTrackTypes() {
  using G = GateBehaviour;
  // The number is the count of enumerators, here FireRate 0 to Merge 3. Adding a gate type means
  // raising it along with the switch-like helpers that give its caption and stat name.
  Registry::Enum<G::GateTypes>(4);
  Registry::Enum<mode>(3);
  // A platform of another type refuses only its own push (and says so), not the level.
  Registry::OpenEnum<Platforms::PlatformTypes>(4);
  // _lockedGateMaxValue and _startDecimals are left out on purpose of their role: set-up measures
  // them from the lock and the starting value. A new gate field stays unknown to data until it
  // gets a line here.
  Registry::Component<G>("GateBehaviour")
      .Field("GateHolder", &G::GateHolder)
      .Field("Gate", &G::Gate)
      .Field("GateObject", &G::GateObject)
      .Field("LimitedObject", &G::LimitedObject)
      .Field("mergeBG", &G::mergeBG)
      .Field("NeighbourGates", &G::NeighbourGates)
      .Field("isLimitedGate", &G::isLimitedGate)
      .Field("LimitValue", &G::LimitValue)
      .Field("LimitHolder", &G::LimitHolder)
      .Field("LimitText", &G::LimitText)
      .Field("isLockedGate", &G::isLockedGate)
      .Field("_lockedGateValue", &G::_lockedGateValue)
      .Field("LockedGateCanvas", &G::LockedGateCanvas)
      .Field("LockedGateSlider", &G::LockedGateSlider)
      .Field("LockedGateMaterial", &G::LockedGateMaterial)
      .Field("LockedLimitedGateMaterial", &G::LockedLimitedGateMaterial)
      .Field("_gateType", &G::_gateType)
      .Field("_gateValue", &G::_gateValue)
      .Field("GateCanvas", &G::GateCanvas)
      .Field("GateBG", &G::GateBG)
      .Field("GateTitleText", &G::GateTitleText)
      .Field("GateValueText", &G::GateValueText)
      .Field("GateMaterials", &G::GateMaterials)
      .Field("LimitedMaterials", &G::LimitedMaterials)
      .Field("GateColors", &G::GateColors);
  // The helpers are local to this source file and run from here, so a new family of track types
  // needs its own call in this list.
  RegisterDoorTypes();
  RegisterCollectableTypes();
  RegisterObstacleTypes();
  RegisterPlatformTypes();
}

}  // namespace rowfire
