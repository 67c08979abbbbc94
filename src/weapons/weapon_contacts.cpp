// What a gun does when it touches something, when bullets hit it and when it dies at a finish
// wall. Still to come: until then contacts, hits and the finish-wall death change nothing.
#include "weapons/weapon_controller.h"

namespace rowfire {

void WeaponController::Collect(rf::Node*) {}
void WeaponController::Hit(float) {}
void WeaponController::OnPlayerHitFinWall() {}

}  // namespace rowfire
