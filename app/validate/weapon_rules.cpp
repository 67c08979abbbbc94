// Guns, bullets and the game manager's tables that they read: a gun's node tree must hold what
// its level picks (model, attachments, slide, magazine, muzzle, level texture), and every level
// must find a bullet colour and a level-up count.
#include "app/validate/rule_helpers.h"
#include "framework/ex_game_manager.h"
#include "platform/overlay/ui_image.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"
#include "player/player_controller.h"
#include "weapons/bullet_behaviour.h"
#include "weapons/bullet_controller.h"
#include "weapons/gun_animator.h"
#include "weapons/weapon_controller.h"

namespace rowfire::validate {
namespace {

using W = WeaponController;

// Five attachments (children 0-4), the slide (5), the magazine holder (6) and, last, the muzzle.
constexpr size_t kAttachments = 5;
constexpr size_t kMagazineHolder = 6;
constexpr size_t kModelChildren = 8;
// A level's attachment count is its level modulo the model count, so more than six models would
// show the slide and the holder as attachments.
constexpr size_t kMaxModels = kAttachments + 1;
constexpr const char* kLevelTexture = "texture 1";

// One matching material on one renderer is enough. Inactive nodes are searched too, and empty
// material slots are skipped.
bool CarriesLevelTexture(const rf::Node& model) {
  std::vector<rf::MeshRenderer*> renderers;
  model.GetComponentsInChildren(renderers, true);
  for (const rf::MeshRenderer* r : renderers)
    for (const auto& m : r->SharedMaterials())
      if (m && m->Name() == kLevelTexture) return true;
  return false;
}

// Findings go under _weapons because the rule runs on the gun component, and that is the gun's
// field that leads to its models.
void Model(const rf::Node& model, size_t index, Findings& out) {
  const std::string field = "_weapons";
  const std::string name = "model " + std::to_string(index) + " (\"" + model.Name() + "\")";
  // Stops here when children are missing, since the holder at index 6 could not be read below.
  // More than eight children pass.
  if (model.ChildCount() < kModelChildren) {
    out.push_back({field, name + " has " + Plural(model.ChildCount(), "child", "children") +
                              "; a model needs five attachments, the slide, the magazine holder "
                              "and the muzzle point (8)"});
    return;
  }
  // Only the holder's first child is examined, and the body must be on that child itself. The
  // count is tested first, so an empty holder is reported without asking for child 0.
  const rf::Node& holder = *model.Child(kMagazineHolder);
  // Model 0 keeps its magazine; the others drop it under physics when they gain attachment 3.
  if (index > 0 && (!holder.ChildCount() || !holder.Child(0)->GetComponent<rf::Rigidbody>()))
    out.push_back({field, name + ": the magazine holder (\"" + holder.Name() +
                              "\") holds no magazine with a physics body to drop"});
  if (!CarriesLevelTexture(model))
    out.push_back({field, name + " has no renderer with the level texture (material \"" +
                              std::string(kLevelTexture) + "\"), so its level shows no colour"});
}

void Models(const W& gun, Findings& out) {
  const rf::Node* models = gun._weapons.Get();
  // A null reference has already been reported by Gun.
  if (!models) return;
  // With six models the level modulo is at most 5, which is exactly the five attachments. With
  // seven, level 6 would give 6 and reach child 5, the slide.
  if (models->ChildCount() == 0 || models->ChildCount() > kMaxModels)
    out.push_back({"_weapons", "_weapons holds " + Plural(models->ChildCount(), "model", "models") +
                                   "; a gun needs 1 to " + std::to_string(kMaxModels)});
  // The models are still checked one by one when their number is wrong, so a single run reports
  // both kinds of problem.
  for (size_t i = 0; i < models->ChildCount(); ++i) Model(*models->Child(i), i, out);
}

// No check here returns early, so one pass lists everything wrong with the gun. Each test that
// follows a reference guards against null itself, because NeedRef reports and lets the code go on.
void Gun(const W& gun, Findings& out) {
  NeedRef(gun._levelText, "_levelText", "it shows the gun's level", out);
  NeedRef(gun._weapons, "_weapons", "its children are the gun's models", out);
  NeedRef(gun._bulletSpawn, "_bulletSpawn", "bullets start there", out);
  NeedRef(gun._fillbar, "_fillbar", "a waiting gun shows its evolve progress there", out);
  if (gun._fillbar && !gun._fillbar->GetNode()->Parent())
    out.push_back({"_fillbar", "_fillbar has no parent to show and hide as the bar"});
  NeedRef(gun._hitCollider, "_hitCollider", "the row's bullets hit a waiting gun there", out);
  // A bullet finds the gun's Hit on the node of the collider it entered.
  if (gun._hitCollider && gun._hitCollider->GetNode() != gun.GetNode())
    out.push_back({"_hitCollider", "_hitCollider is on \"" + gun._hitCollider->GetNode()->Name() +
                                       "\", not on the gun's own node, so bullets that enter "
                                       "it do not find the gun"});
  // Level 0 is valid, and no upper limit is checked here.
  if (gun._currentLevel < 0)
    out.push_back({"_currentLevel",
                   "_currentLevel is negative; a level picks a model, a texture row and a bullet "
                   "colour, from 0"});
  // An empty field name marks a finding about the component or its node as a whole, not about one
  // of its values.
  if (!gun.GetNode()->GetComponent<GunAnimator>())
    out.push_back({"", "the gun's node has no GunAnimator to fire it"});
  if (!HasTrigger(*gun.GetNode()))
    out.push_back({"", "the gun's node has no trigger collider to collect and be collected by"});
  Models(gun, out);
}

void Bullet(const BulletBehaviour& b, Findings& out) {
  NeedRef(b.bulletCollider, "bulletCollider", "it is the bullet's trigger volume", out);
  NeedRef(b.bulletController, "bulletController", "guns colour the bullet through it", out);
  // Written as a negated comparison so that NaN fails too; a plain "<= 0" test would let it
  // through.
  if (!(b.bulletSpeed > 0.0f)) out.push_back({"bulletSpeed", "bulletSpeed must be above 0"});
  // The body must sit on the bullet's own node; one on a child does not count.
  const auto* body = b.GetNode()->GetComponent<rf::Rigidbody>();
  if (!body)
    out.push_back({"", "the bullet's node has no Rigidbody to fly with"});
  else if (body->useGravity || body->drag != 0.0f)
    out.push_back({"",
                   "the bullet's Rigidbody has gravity or drag; its velocity is set once "
                   "per flight, so nothing may bend or slow it"});
}

void BulletLook(const BulletController& b, Findings& out) {
  // Here, unlike the Rigidbody, the renderer may be anywhere in the tree, even on an inactive
  // node.
  if (!b.GetNode()->GetComponentInChildren<rf::MeshRenderer>(true))
    out.push_back({"", "no renderer in the bullet's tree takes its colour"});
}

// The tables guns read; a game manager without a row (the runner scene) fires nothing.
void GameTables(const EX_GameManager& gm, Findings& out) {
  if (!gm.player) return;
  NeedRef(gm.bulletTemplate, "bulletTemplate", "every shot takes a bullet of it", out);
  // A null template was reported just above. BulletBehaviour is looked for on the root node only.
  if (gm.bulletTemplate && !gm.bulletTemplate->Root().GetComponent<BulletBehaviour>())
    out.push_back({"bulletTemplate", "bulletTemplate has no BulletBehaviour at its root"});
  if (gm.bulletColors.empty())
    out.push_back({"bulletColors",
                   "bulletColors is empty; every gun level takes its bullet "
                   "colour from it"});
  if (gm.weaponsLevelUpBulletCounts.empty())
    out.push_back({"weaponsLevelUpBulletCounts",
                   "weaponsLevelUpBulletCounts is empty; a waiting gun's first level-up "
                   "reads entry 0"});
  // An empty table skips this loop and gets only the finding above. The index is part of the
  // field, as in "weaponsLevelUpBulletCounts/2", so that the issue points at the entry; a count of
  // 1 is the lowest that passes.
  for (size_t i = 0; i < gm.weaponsLevelUpBulletCounts.size(); ++i)
    if (gm.weaponsLevelUpBulletCounts[i] < 1)
      out.push_back({"weaponsLevelUpBulletCounts/" + std::to_string(i),
                     "weaponsLevelUpBulletCounts entry " + std::to_string(i) +
                         " is below 1; a level-up needs at least one hit"});
  if (gm.stageCount < 1) out.push_back({"stageCount", "stageCount must be at least 1"});
}

// The guns the row starts with fire from the start; a gun in Idle would never fire.
void RowGuns(const PlayerController& p, Findings& out) {
  // These findings belong to the player and not to the gun, because a gun outside the row may
  // rightly start in another state.
  NeedRef(p._weapons, "_weapons", "its children are the row's guns", out);
  const rf::Node* row = p._weapons.Get();
  if (!row) return;
  // An empty row is reported once, and the loop below then has nothing to do.
  if (row->ChildCount() == 0) out.push_back({"_weapons", "the row starts with no gun"});
  for (const auto& child : row->Children()) {
    // The gun must be on the direct child. A child without one gives a single finding, as there is
    // no state to read.
    const W* gun = child->GetComponent<W>();
    if (!gun)
      out.push_back({"_weapons", "row child \"" + child->Name() + "\" is not a gun"});
    else if (gun->_weaponState != W::WeaponState::Fire)
      out.push_back({"_weapons", "row gun \"" + child->Name() + "\" starts in state " +
                                     std::to_string(static_cast<int>(gun->_weaponState)) +
                                     ", not Fire (1), so it never fires"});
  }
}

}  // namespace

// A rule runs only if it is registered here. Model and Models are not, because Gun calls them;
// registering a type's function ties it to that component type, so the parameter type and the type
// given to On must agree.
void AddWeaponRules(ComponentRules& rules) {
  rules.On<W>(&Gun);
  rules.On<BulletBehaviour>(&Bullet);
  rules.On<BulletController>(&BulletLook);
  rules.On<EX_GameManager>(&GameTables);
  rules.On<PlayerController>(&RowGuns);
}

}  // namespace rowfire::validate
