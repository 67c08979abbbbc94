/*
 * Holds a gun behind its door until the row passes. Start hides the gun's level label and turns
 * its collider off, Fill marks the door as earned, and Interact sinks the set and hands over the
 * gun if Fill came first. Without a prior Fill the gun goes down with the set.
 */
#include "track/weapon_door_gun_door_controller.h"

#include "platform/overlay/ui_image.h"
#include "platform/physics/collider.h"
#include "platform/render/text_label.h"
#include "track/weapon_door_controller.h"
#include "weapons/weapon_controller.h"

namespace rowfire {
namespace {

constexpr float kFadeTime = 0.2f;
constexpr float kSinkY = -7.0f;
constexpr float kSinkTime = 0.3f;
constexpr float kReleaseAhead = 10.0f;
constexpr float kReleaseHeight = 0.5f;
constexpr float kReleaseJump = 3.0f;
constexpr float kReleaseTime = 0.3f;
const rf::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

void FadeLabel(WeaponController& gun, float alpha) {
  rf::TextLabel* label = gun._levelText.Get();
  if (!label) return;
  rf::Ref<rf::TextLabel> ref(label);
  rf::Tween::To([ref] { return ref.Get()->Alpha(); }, [ref](float a) { ref.Get()->SetAlpha(a); },
                alpha, kFadeTime, label);
}

}  // namespace

void WeaponDoorGunDoorController::Awake() {
  // The search begins at the parent, so it looks for the set above the door.
  if (rf::Node* parent = GetNode()->Parent())
    _weaponDoorController = parent->GetComponentInParent<WeaponDoorController>();
}

void WeaponDoorGunDoorController::Start() {
  WeaponController* gun = _weaponController.Get();
  if (!gun)
    return log_.Error(Where(*this, "WeaponDoorGunDoorController"), "_weaponController is not set");
  FadeLabel(*gun, 0.0f);
  // The gun waits in its door: the row may only collect it once it has been released.
  SetColliderEnabled(gun->GetNode(), false);
}

void WeaponDoorGunDoorController::Fill() {
  _isFilled = true;
  for (const auto& ref : _images) {
    rf::UiImage* image = ref.Get();
    if (!image) continue;
    // Each image keeps its own alpha, so only its hue changes.
    const rf::Color green{0.0f, 1.0f, 0.0f, image->Alpha()};
    rf::Tween::To([ref] { return ref.Get()->Color(); },
                  [ref](const rf::Color& c) { ref.Get()->SetColor(c); }, green, kFadeTime, image);
  }
  if (WeaponController* gun = _weaponController.Get()) gun->SetGunColor(kWhite);
}

void WeaponDoorGunDoorController::Interact() {
  // This door and its siblings go off before the sinking starts, so the row cannot set off a
  // second door of the set while it goes down.
  SetColliderEnabled(GetNode(), false);
  for (const auto& door : _doors) SetColliderEnabled(door.Get(), false);
  const float door_z = GetNode()->Position().z;
  if (WeaponDoorController* set = _weaponDoorController.Get())
    SinkAndDestroy(set->GetNode(), kSinkY, kSinkTime);
  else
    log_.Error(Where(*this, "WeaponDoorGunDoorController"),
               "no WeaponDoorController above the door");
  if (_isFilled) ReleaseGun(door_z);
}

void WeaponDoorGunDoorController::ReleaseGun(float door_z) {
  WeaponController* gun = _weaponController.Get();
  if (!gun) return;
  rf::Node* node = gun->GetNode();
  // Detached so that the gun neither sinks with the set nor is destroyed along with it.
  node->SetParent(nullptr);
  // A door at z = 40 puts the gun down at x = 0, height 0.5, z = 50.
  const rf::Vec3 landing{0.0f, kReleaseHeight, door_z + kReleaseAhead};
  rf::Ref<WeaponController> ref(gun);
  // The collider comes back on only at landing, so the gun cannot be collected in mid-jump. The
  // ref covers a gun destroyed on the way.
  rf::Tween::Jump(node, landing, kReleaseJump, 1, kReleaseTime).OnComplete([ref] {
    WeaponController* g = ref.Get();
    if (!g) return;
    g->ShowFillBar();
    SetColliderEnabled(g->GetNode(), true);
  });
  // The turn to zero rotation takes as long as the jump, so the gun lands upright.
  rf::Tween::Rotate(node, rf::Vec3(0.0f), kReleaseTime);
  FadeLabel(*gun, 1.0f);
}

}  // namespace rowfire
