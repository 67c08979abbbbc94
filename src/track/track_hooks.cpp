/*
 * Thin entry points that let the row's code act on a touched node or on the whole scene without
 * including the track classes. The contact functions look up the component on the node itself and
 * do nothing when it is absent; the level functions walk the scene's matching components.
 */
#include "track/track_hooks.h"

#include "platform/host.h"
#include "player/player_controller.h"
#include "track/collectable_controller.h"
#include "track/gate_behaviour.h"
#include "track/platforms.h"
#include "track/weapon_door_controller.h"
#include "track/weapon_door_gun_door_controller.h"

namespace rowfire {

void InteractGate(rf::Node& gate) {
  if (auto* behaviour = gate.GetComponent<GateBehaviour>()) behaviour->Interact();
}

void InteractWeaponDoor(rf::Node& door) {
  if (auto* gun_door = door.GetComponent<WeaponDoorGunDoorController>()) gun_door->Interact();
}

void StayOnPlatform(rf::Node& platform, PlayerController& row) {
  auto* floor = platform.GetComponent<Platforms>();
  if (!floor) return;
  // The state's names are the platform types' names after "none".
  const int state = static_cast<int>(row.platformState);
  // Skips the call while the row already has this platform's state: a forward platform (1) matches
  // state 2. An invalid type never matches, so it goes to PlayerInteract, which refuses it.
  const bool same = floor->ValidType() && state == static_cast<int>(floor->PlatformType) + 1;
  if (!same) floor->PlayerInteract(row);
}

void ResetWeaponDoorLevels() {
  for (WeaponDoorController* door :
       rf::Host::Current().GetScene().FindComponents<WeaponDoorController>())
    door->SetWeaponLevels();
}

void SetCollectablesMaxHealth(int level) {
  for (CollectableController* crate :
       rf::Host::Current().GetScene().FindComponents<CollectableController>())
    crate->SetMaxHealth(level);
}

}  // namespace rowfire
