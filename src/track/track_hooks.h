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

// What a rise of the player's gun level asks of the track: every active weapon door puts its gun
// back on the door's own level; every active crate takes the new level (its health, and its gun
// back on the crate's own level). The guns then add the player's level themselves.
void ResetWeaponDoorLevels();
void SetCollectablesMaxHealth(int level);

}  // namespace rowfire
