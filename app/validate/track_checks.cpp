/*
 * Turns a component into the list of editor-set fields it cannot work without and that are empty.
 * MissingTrackReferences finds the component's concrete type by trying casts in turn, passes each
 * required field to a local collector, and returns the collected names. Names come out in the
 * order the fields are tested, and an empty list means nothing is missing or the type is not one
 * it knows.
 */
#include "app/validate/track_checks.h"

#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"
#include "track/collectable_controller.h"
#include "track/weapon_door_controller.h"
#include "track/weapon_door_gun_door_controller.h"
#include "weapons/weapon_controller.h"

namespace rowfire {
namespace {

// Collects names only. A list gives its name at most once, however many of its entries are bad, so
// callers learn which field is at fault but not which entry.
class Missing {
 public:
  template <class T>
  void Ref(const char* name, const rf::Ref<T>& ref) {
    if (!ref) names_.push_back(name);
  }
  template <class T>
  void Refs(const char* name, const std::vector<rf::Ref<T>>& refs) {
    // A list shorter than one entry per rack is reported without looking at its entries. Longer
    // lists pass the size test, but all their entries must be set, including those beyond kRacks.
    if (refs.size() < WeaponDoorController::kRacks) return names_.push_back(name);
    for (const auto& ref : refs)
      if (!ref) return names_.push_back(name);
  }
  // For lists of plain numbers, where only the count can be wrong here; the values are not looked
  // at.
  void Values(const char* name, size_t count) {
    if (count < WeaponDoorController::kRacks) names_.push_back(name);
  }
  void Asset(const char* name, bool present) {
    if (!present) names_.push_back(name);
  }
  // Moves the names out, so it is the last call made on a collector.
  std::vector<std::string> Take() { return std::move(names_); }

 private:
  std::vector<std::string> names_;
};

}  // namespace

std::vector<std::string> MissingTrackReferences(const rf::Component& component) {
  Missing missing;
  if (const auto* set = dynamic_cast<const WeaponDoorController*>(&component)) {
    missing.Ref("_conveyorRenderer", set->_conveyorRenderer);
    missing.Ref("_shredder", set->_shredder);
    missing.Asset("_bulletTemplate", static_cast<bool>(set->_bulletTemplate));
    missing.Values("_doorNeedXps", set->_doorNeedXps.size());
    missing.Values("_weaponLevels", set->_weaponLevels.size());
    missing.Refs("_bulletSpawnPoint", set->_bulletSpawnPoint);
    missing.Refs("_doors", set->_doors);
  } else if (const auto* door = dynamic_cast<const WeaponDoorGunDoorController*>(&component)) {
    missing.Ref("_weaponController", door->_weaponController);
  } else if (const auto* crate = dynamic_cast<const CollectableController*>(&component)) {
    missing.Ref("_platform", crate->_platform);
    missing.Ref("_platformShattered", crate->_platformShattered);
    missing.Ref("_bullets", crate->_bullets);
    missing.Ref("_currentHealthText", crate->_currentHealthText);
    missing.Ref("_weaponLevelText", crate->_weaponLevelText);
  }
  return missing.Take();
}

}  // namespace rowfire
