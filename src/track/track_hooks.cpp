#include "track/track_hooks.h"

#include "track/gate_behaviour.h"

namespace rowfire {

void InteractGate(rf::Node& gate) {
  if (auto* behaviour = gate.GetComponent<GateBehaviour>()) behaviour->Interact();
}

void InteractWeaponDoor(rf::Node&) {}
void StayOnPlatform(rf::Node&, PlayerController&) {}
void ResetWeaponDoorLevels() {}
void SetCollectablesMaxHealth(int) {}

}  // namespace rowfire
