#include "track/track_hooks.h"

namespace rowfire {

void InteractGate(rf::Node&) {}
void InteractWeaponDoor(rf::Node&) {}
void StayOnPlatform(rf::Node&, PlayerController&) {}

}  // namespace rowfire
