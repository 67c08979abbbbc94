#pragma once
// What a gun asks of the later game folders: the camera's close-up for its attachment show-off,
// and the track's doors and crates when the player's gun level rises. The composition root
// (src/game/) fills the table in; a hook left unset does nothing. The guns, the track objects and
// the finish walls play their hit and pick-up effects through it too.
#include "platform/scene/node.h"

namespace rowfire {

// The scene's shared effects, each a pooled particle burst.
enum class Effect { BulletHit, ObstacleHit, MoneyCollect };

struct WeaponHooks {
  void (*camera_to_attachment)(float seconds) = nullptr;
  void (*camera_to_idle)(float seconds) = nullptr;
  // Every active weapon door puts its gun back on the door's own level; every active crate takes
  // the new level (its health, and its gun back on the crate's own level). The guns then add the
  // player's level themselves.
  void (*reset_weapon_door_levels)() = nullptr;
  void (*set_collectables_max_health)(int level) = nullptr;
  void (*play_effect)(Effect effect, const rf::Vec3& at, float seconds) = nullptr;
  // A money piece picked up on the finish road, where it lay.
  void (*earn_run_money)(float amount, const rf::Vec3& at) = nullptr;

  static WeaponHooks& Installed() {
    static WeaponHooks hooks;
    return hooks;
  }
};

inline void CameraToAttachment(float seconds) {
  if (auto hook = WeaponHooks::Installed().camera_to_attachment) hook(seconds);
}

inline void CameraToIdle(float seconds) {
  if (auto hook = WeaponHooks::Installed().camera_to_idle) hook(seconds);
}

inline void PlayEffect(Effect effect, const rf::Vec3& at, float seconds) {
  if (auto hook = WeaponHooks::Installed().play_effect) hook(effect, at, seconds);
}

}  // namespace rowfire
