// Merging equal guns of the row. The merge timeline itself is still to come; until then guns
// never merge and the row keeps its order.
#include "weapons/weapon_controller.h"

namespace rowfire {

void WeaponController::CheckMerge() {}
void WeaponController::CheckMergeAll() {}
void WeaponController::Merge(WeaponController*) {}
void WeaponController::MergeWithDoor(WeaponController*) {}
void WeaponController::SortChildrenByXPosition(rf::Node*) {}

}  // namespace rowfire
