#pragma once
// One gun door of a weapon door set. The node is tagged "WeaponDoor" and carries the trigger the
// row drives through. Passing any door of the set sinks the whole set; a filled door first
// releases its gun, which jumps onto the track's centre line 10 units ahead and becomes
// collectable when it lands.
#include <vector>

#include "framework/interfaces.h"
#include "platform/scene/node.h"
#include "track/track_util.h"

namespace rf {
class UiImage;
}

namespace rowfire {

class WeaponDoorController;

class WeaponDoorGunDoorController : public rf::Component, public IInteractable {
 public:
  // --- editor-set
  rf::Ref<WeaponController> _weaponController;
  std::vector<rf::Ref<rf::Node>> _doors;  // the other doors of the set
  std::vector<rf::Ref<rf::UiImage>> _images;

  rf::Ref<WeaponDoorController> _weaponDoorController;  // found among the ancestors
  bool _isFilled = false;

  void Awake() override;
  void Start() override;

  void Interact() override;
  void Interact(WeaponController*) override {}
  // The rack behind this door is full: panels green, gun lit.
  void Fill();

 private:
  void ReleaseGun(float door_z);

  rf::OnceLog log_;
};

}  // namespace rowfire
