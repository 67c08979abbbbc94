// Weapon doors, crates, platforms and obstacles: what each needs of its own fields and nodes, and
// what a level with crates needs of the rest of its track.
#include "app/validate/rule_helpers.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"
#include "track/collectable_bullet_controller.h"
#include "track/collectable_controller.h"
#include "track/obstacle_rl.h"
#include "track/obstacles.h"
#include "track/platforms.h"
#include "app/validate/track_checks.h"
#include "track/weapon_door_controller.h"
#include "track/weapon_door_gun_door_controller.h"
#include "weapons/weapon_controller.h"

namespace rowfire::validate {
namespace {

// The references the runtime's own check names (app/validate/track_checks.h).
void Missing(const rf::Component& c, Findings& out) {
  // The name doubles as the field, so a list with one null entry is reported at the list itself,
  // such as "_doors", not at "_doors/1".
  for (const std::string& name : MissingTrackReferences(c)) out.push_back({name, "needs " + name});
}

// Looks at numbers only and follows no references, so it works even when the door set's nodes are
// missing.
void DoorNumbers(const WeaponDoorController& d, Findings& out) {
  if (d._maxBulletCount < 1)
    out.push_back({"_maxBulletCount", "_maxBulletCount is " + std::to_string(d._maxBulletCount) +
                                          "; a rack needs at least one bullet to fill"});
  // The size is cast to int so that the comparison stays signed. With three entries, levels 0 to 2
  // pass; with an empty list no level does.
  if (d._doorLevel < 0 || d._doorLevel >= static_cast<int>(d._doorNeedXps.size()))
    out.push_back({"_doorLevel", "_doorLevel " + std::to_string(d._doorLevel) +
                                     " is not an index of _doorNeedXps (" +
                                     Plural(d._doorNeedXps.size(), "entry", "entries") + ")"});
  for (size_t i = 0; i < d._doorNeedXps.size(); ++i)
    if (d._doorNeedXps[i] < 1)
      out.push_back({"_doorNeedXps/" + std::to_string(i),
                     "_doorNeedXps entry " + std::to_string(i) + " is " +
                         std::to_string(d._doorNeedXps[i]) +
                         "; the XP that fills a door must be at least 1"});
  // Only the lower bound is tested here. The upper one depends on the gun's models and is checked
  // by the placement rules, which skip negative levels so that one is not reported twice.
  for (size_t i = 0; i < d._weaponLevels.size(); ++i)
    if (d._weaponLevels[i] < 0)
      out.push_back({"_weaponLevels/" + std::to_string(i),
                     "_weaponLevels entry " + std::to_string(i) +
                         " is negative; a gun level picks a model, a texture row and a bullet "
                         "colour, from 0"});
}

// Follows the references to the nodes and checks what they hold. Null entries are passed over in
// both loops because Missing already reports the list they are in.
void DoorNodes(const WeaponDoorController& d, Findings& out) {
  for (size_t i = 0; i < d._bulletSpawnPoint.size(); ++i) {
    const rf::Node* rack = d._bulletSpawnPoint[i].Get();
    // Spare slots are fine; only too few are reported, so 10 slots pass for 8 bullets and fail for
    // 12. The cast keeps the comparison signed, so a negative bullet count, which DoorNumbers
    // reports, adds no finding here.
    if (rack && static_cast<int>(rack->ChildCount()) < d._maxBulletCount)
      out.push_back({"_bulletSpawnPoint/" + std::to_string(i),
                     "rack " + std::to_string(i + 1) + " (\"" + rack->Name() + "\") has " +
                         Plural(rack->ChildCount(), "slot", "slots") + " for " +
                         std::to_string(d._maxBulletCount) + " bullets"});
  }
  for (size_t i = 0; i < d._doors.size(); ++i) {
    const rf::Node* door = d._doors[i].Get();
    if (!door) continue;
    // Pointers count from 0 and the message from 1: the first door is "_doors/0" in the field and
    // "gun door 1" in the text.
    const std::string field = "_doors/" + std::to_string(i);
    const std::string name = "gun door " + std::to_string(i + 1) + " (\"" + door->Name() + "\")";
    // The controller must sit on the door node itself, while the gun and the label below may be
    // anywhere in its subtree. The three tests are independent, so a bare door gives three
    // findings.
    if (!door->GetComponent<WeaponDoorGunDoorController>())
      out.push_back({field, name + " has no WeaponDoorGunDoorController"});
    if (!door->GetComponentInChildren<WeaponController>(true))
      out.push_back({field, name + " holds no gun"});
    if (!door->GetComponentInChildren<rf::TextLabel>(true))
      out.push_back({field, name + " has no level label"});
  }
}

// The three parts do not depend on each other's result, so one pass lists all of a door set's
// problems.
void Door(const WeaponDoorController& d, Findings& out) {
  Missing(d, out);
  DoorNumbers(d, out);
  DoorNodes(d, out);
}

void GunDoor(const WeaponDoorGunDoorController& d, Findings& out) {
  Missing(d, out);
  // Tag and trigger are both looked for on this very node; a trigger collider on a child does not
  // satisfy it.
  NeedTaggedTrigger(*d.GetNode(), "WeaponDoor", "the row passes gun doors by that contact", out);
  if (!d.GetNode()->GetComponentInParent<WeaponDoorController>())
    out.push_back({"", "no WeaponDoorController above it counts its bullets"});
}

// Missing reports the null references first, so the blocks that follow use their null tests only
// as guards and stay silent when a reference is empty.
void Crate(const CollectableController& c, Findings& out) {
  Missing(c, out);
  if (c._maxHealth < 1)
    out.push_back({"_maxHealth", "_maxHealth is " + std::to_string(c._maxHealth) +
                                     "; a crate needs health to shed bullets by"});
  if (c._weaponLevel < 0)
    out.push_back({"_weaponLevel",
                   "_weaponLevel is negative; it is the gun's level and the bullets' colour "
                   "index, from 0"});
  // Any collider on the crate's own node will do, trigger or not. One on a child is not counted.
  if (!HasCollider(*c.GetNode())) out.push_back({"", "the crate's node has no collider to shoot"});
  if (const rf::Node* pieces = c._platformShattered.Get()) {
    // Tests the node's own flag, so an inactive parent does not make up for pieces that are
    // themselves switched on.
    if (pieces->ActiveSelf())
      out.push_back({"_platformShattered",
                     "_platformShattered must start inactive; it shows "
                     "when the crate breaks"});
    // Only direct children count as pieces. Each one without a body gets its own finding under the
    // same field, told apart by name.
    for (const auto& piece : pieces->Children())
      if (!piece->GetComponent<rf::Rigidbody>())
        out.push_back({"_platformShattered",
                       "piece \"" + piece->Name() + "\" has no physics body to burst away with"});
  }
  if (c._currentHealthText && !c._currentHealthText->GetNode()->Parent())
    out.push_back({"_currentHealthText",
                   "_currentHealthText has no parent to hide as the "
                   "health display"});
  const rf::Node* platform = c._platform.Get();
  // The child count is tested before Child(0) is read, so a platform without children is reported
  // instead of indexed. The gun must be the first child, which is also where the placement rules
  // look for it when they check the crate's level.
  if (platform &&
      (!platform->ChildCount() || !platform->Child(0)->GetComponent<WeaponController>()))
    out.push_back({"_platform", "the first child of _platform is not a gun"});
  // An empty pile passes; the rule concerns only the bullets that are there, direct children of
  // the pile node.
  if (const rf::Node* pile = c._bullets.Get())
    for (const auto& bullet : pile->Children())
      if (!bullet->GetComponent<CollectableBulletController>())
        out.push_back({"_bullets", "pile bullet \"" + bullet->Name() +
                                       "\" has no CollectableBulletController"});
}

void Platform(const Platforms& p, Findings& out) {
  using T = Platforms::PlatformTypes;
  // Decides which of the two materials is required, so the unused one may stay empty. Any type
  // other than backward or forward takes the left and right branch, an out-of-range value
  // included; for level files the placement rules report such a value.
  const bool along = p.PlatformType == T::backward || p.PlatformType == T::forward;
  if (along)
    NeedRef(p.BfMaterial, "BfMaterial", "a backward or forward platform shows it", out);
  else
    NeedRef(p.LRMaterial, "LRMaterial", "a left or right platform shows it", out);
  if (!p.GetNode()->GetComponentInChildren<rf::MeshRenderer>(true))
    out.push_back({"", "no renderer on or below its node shows the arrows"});
  NeedTaggedTrigger(*p.GetNode(), "Platform", "the row finds platforms by that contact", out);
}

// Health matters only with DestroyOnHit set, so an obstacle that stays put may carry 0 or less.
void Obstacle(const Obstacles& o, Findings& out) {
  if (o.DestroyOnHit && o.ObstacleHealth < 1)
    out.push_back({"ObstacleHealth", "ObstacleHealth is " + std::to_string(o.ObstacleHealth) +
                                         "; an obstacle that sinks needs at least one touch"});
}

// Only the shape that will move has to be set. With both Wall and Spike on, WallObs alone is
// required and an empty SpikeObs passes.
void SideToSide(const ObstacleRL& o, Findings& out) {
  // The shape that moves: the wall if wanted, else the spike, else the saw.
  if (o.Wall)
    NeedRef(o.WallObs, "WallObs", "Wall is set", out);
  else if (o.Spike)
    NeedRef(o.SpikeObs, "SpikeObs", "Spike is set", out);
  else
    NeedRef(o.SawObs, "SawObs", "the saw moves when neither Wall nor Spike is set", out);
}

}  // namespace

// Ties each component type to the function that checks it. A new rule in this group has no effect
// until it is added here.
void AddTrackObjectRules(ComponentRules& rules) {
  rules.On<WeaponDoorController>(&Door);
  rules.On<WeaponDoorGunDoorController>(&GunDoor);
  rules.On<CollectableController>(&Crate);
  rules.On<Platforms>(&Platform);
  rules.On<Obstacles>(&Obstacle);
  rules.On<ObstacleRL>(&SideToSide);
}

// Crates send their bullets to the nearest weapon door's shredder; guns that wait on the track
// (not in a door or on a crate) are collected, so they start in Idle.
void CheckTrackFile(const DataFile& file, Report& report) {
  // These rules concern the track as a whole and cannot be judged from one component, so they take
  // the file and not a ComponentRules entry.
  std::vector<CollectableController*> crates;
  std::vector<WeaponDoorController*> doors;
  std::vector<WeaponController*> guns;
  file.Root().GetComponentsInChildren(crates, true);
  file.Root().GetComponentsInChildren(doors, true);
  file.Root().GetComponentsInChildren(guns, true);
  // One finding stands for the whole track, placed on the first crate with the total in the text;
  // four crates without a door give one line, not four.
  if (!crates.empty() && doors.empty())
    report.At(file, *crates.front(),
              {"",
               "a level with crates needs a weapon door: crates send their bullets to the "
               "nearest door's shredder, and this track has " +
                   Plural(crates.size(), "crate", "crates") + " and no door"});
  for (const WeaponController* gun : guns) {
    const rf::Node& node = *gun->GetNode();
    // Guns that belong to a door or a crate are left out, whatever their state, because the Idle
    // rule is for guns lying on the track by themselves.
    if (node.GetComponentInParent<WeaponDoorController>() ||
        node.GetComponentInParent<CollectableController>())
      continue;
    if (gun->_weaponState != WeaponController::WeaponState::Idle)
      report.At(file, *gun,
                {"_weaponState",
                 "a gun waiting on the track starts in Idle (0); it joins the "
                 "row's fire when it is collected"});
  }
}

}  // namespace rowfire::validate
