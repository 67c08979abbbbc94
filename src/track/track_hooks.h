#pragma once
// What the row's own contacts ask of the track objects they touch.
namespace rf {
class Node;
}

namespace rowfire {

class PlayerController;

void InteractGate(rf::Node& gate);
void InteractWeaponDoor(rf::Node& door);
// The row stays on a moving floor platform.
void StayOnPlatform(rf::Node& platform, PlayerController& row);

}  // namespace rowfire
