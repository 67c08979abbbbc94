// The show-off of a new attachment after an upgrade purchase (camera close-up, lift, tilt,
// recoil). Still to come: until then a purchase shows the new attachment at once and slides the
// texture to the raised level's row, as a raise in a run does.
#include "weapons/weapon_controller.h"
#include "weapons/weapon_level.h"

namespace rowfire {

void WeaponController::SetAttachment() {
  rf::Node* model = _currentWeapon.Get();
  const int k = weapon_level::AttachmentAddedBy(_currentLevel, ModelCount());
  if (!model || k < 0 || static_cast<size_t>(k) >= model->ChildCount()) return;
  model->Child(static_cast<size_t>(k))->SetActive(true);
  SetTexture(_currentLevel + 1);
}

}  // namespace rowfire
