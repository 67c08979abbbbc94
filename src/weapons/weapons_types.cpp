/*
 * Tells the reflection registry which component types the guns and bullets have and which of their
 * fields it can reach by name. Each entry ties a text name to a member pointer, and some add a
 * lower limit to the field just before it. RegisterWeaponsTypes has to run before anything looks
 * these types up.
 */
#include "weapons/weapons_types.h"

#include "platform/overlay/ui_image.h"
#include "platform/physics/collider.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/template_codec.h"
#include "platform/render/material_codec.h"
#include "platform/render/particle_burst.h"
#include "platform/render/text_label.h"
#include "platform/render/trail.h"
#include "platform/tween/ease_codec.h"
#include "weapons/attachment_tween.h"
#include "weapons/bullet_behaviour.h"
#include "weapons/bullet_controller.h"
#include "weapons/gun_animator.h"
#include "weapons/label_stagger.h"
#include "weapons/weapon_controller.h"

namespace rowfire {

void RegisterWeaponsTypes() {
  using rf::reflect::Registry;
  using W = WeaponController;
  Registry::Enum<W::WeaponState>(4);
  // The name strings are separate from the members, so renaming a member in C++ doesn't change the
  // name the registry knows. _currentLevel is listed, while the damage, the shown model and its
  // slide are not: LoadWeapon and ChooseModel derive those from the level.
  Registry::Component<W>("WeaponController")
      .Field("_weaponState", &W::_weaponState)
      .Field("_muzzleParticle", &W::_muzzleParticle)
      .Field("_levelText", &W::_levelText)
      .Field("_weapons", &W::_weapons)
      .Field("_bulletSpawn", &W::_bulletSpawn)
      .Field("_currentLevel", &W::_currentLevel)
      .Field("_fillbar", &W::_fillbar)
      .Field("_hitCollider", &W::_hitCollider);
  Registry::Component<GunAnimator>("GunAnimator")
      .Field("shotsPerFireRate", &GunAnimator::shotsPerFireRate)
      .Field("maxShotsPerSecond", &GunAnimator::maxShotsPerSecond)
      .Field("deathRotation", &GunAnimator::deathRotation)
      .Field("deathDuration", &GunAnimator::deathDuration)
      .AtLeast(0);
  Registry::Component<LabelStagger>("LabelStagger")
      .Field("minSpacing", &LabelStagger::minSpacing)
      .Field("lift", &LabelStagger::lift)
      .AtLeast(0);
  // The limit of 0 stands right after `duration` and applies to it, not to the scale or ease that
  // follow.
  Registry::Component<AttachmentTween>("AttachmentTween")
      .Field("duration", &AttachmentTween::duration)
      .AtLeast(0)
      .Field("fromScale", &AttachmentTween::fromScale)
      .Field("ease", &AttachmentTween::ease);
  Registry::Component<BulletBehaviour>("BulletBehaviour")
      .Field("bulletSpeed", &BulletBehaviour::bulletSpeed)
      .Field("bulletCollider", &BulletBehaviour::bulletCollider)
      .Field("bulletController", &BulletBehaviour::bulletController);
  Registry::Component<BulletController>("BulletController")
      .Field("_trailRenderer", &BulletController::_trailRenderer)
      .Field("_colors", &BulletController::_colors);
}

}  // namespace rowfire
