/*
 * Tells from a node's WeaponController whether it is merging; a node without one is not.
 */
#include "weapons/row_merge.h"

#include "weapons/weapon_controller.h"

namespace rowfire {

bool IsMerging(const rf::Node& gun) {
  const auto* weapon = gun.GetComponent<WeaponController>();
  return weapon && weapon->weaponState() == WeaponController::WeaponState::Merge;
}

}  // namespace rowfire
