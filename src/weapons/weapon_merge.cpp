// Merging equal guns of the row: the neighbour check, the any-pair check of a merge gate, the two
// merge timelines, and the row order that the layout follows.
//
// Only guns in Fire take part, on either side, so a check that runs while a merge is under way
// (a collection during a merge gate's chain) skips both guns of that merge.
#include <algorithm>
#include <vector>

#include "framework/ex_game_manager.h"
#include "platform/audio/audio.h"
#include "platform/haptics/haptics.h"
#include "platform/host.h"
#include "platform/tween/tween.h"
#include "player/camera_manager.h"
#include "weapons/row_merge.h"
#include "weapons/weapon_controller.h"

namespace rowfire {
namespace {

// Applied in opposite directions, so the gap between the two guns first widens by 1.
constexpr float kApart = 0.5f;  // local x, each gun, relative
constexpr float kApartTime = 0.3f;
constexpr float kTogetherTime = 0.1f;
constexpr float kLiftY = 1.0f;
constexpr float kLiftTime = 0.2f;
constexpr float kRowY = -1.0f;
constexpr float kEffectHeight = 2.0f;
constexpr float kEffectLife = 2.0f;

using State = WeaponController::WeaponState;

WeaponController* GunOf(const rf::Node* node) {
  return node ? node->GetComponent<WeaponController>() : nullptr;
}

bool Eligible(const WeaponController* gun) {
  return gun && gun->weaponState() == State::Fire;
}

// The `a != b` test matters to CheckMergeAll, whose two loops both walk the whole row and would
// otherwise pair a gun with itself.
bool Pair(const WeaponController* a, const WeaponController* b) {
  return a != b && Eligible(a) && Eligible(b) && a->CurrentLevel() == b->CurrentLevel();
}

// The merge effect above the survivor, riding along with it.
void PlayMergeEffect(WeaponController& survivor) {
  const EX_GameManager* game = EX_GameManager::Instance();
  const rf::Template* effect = game ? game->evolveParticle.asset.get() : nullptr;
  if (!effect) return;
  rf::Host& host = rf::Host::Current();
  rf::Node* node = survivor.GetNode();
  // Made a child of the survivor, so it follows the gun; it is destroyed after kEffectLife.
  rf::Node* fx = host.Instantiate(*effect, node->Position() + rf::Vec3(0.0f, kEffectHeight, 0.0f),
                                  rf::Quat(1.0f, 0.0f, 0.0f, 0.0f), node);
  host.GetScene().Destroy(fx, kEffectLife);
}

// The end of both timelines: the survivor evolves, the other gun goes.
void Finish(WeaponController& gone, WeaponController& survivor, bool door) {
  // The survivor's level is read here, at the end of the timeline, and raised by one: two guns of
  // level 3 leave one of level 4.
  survivor.EvolveAndFire(survivor.CurrentLevel() + 1, door);
  if (!door) rf::Tweens::Complete(gone.GetNode());
  PlayMergeEffect(survivor);
  rf::Audio::Play(rf::Sfx::Merge);
  rf::Haptics::PlayPattern(rf::haptic_patterns::kMerge);
  if (auto* camera = EX_CameraManager::Instance()) camera->Punch(4.0f, 0.22f);
  rf::Host::Current().GetScene().Destroy(gone.GetNode());
}

}  // namespace

// Looks at neighbours in sibling order, which stands for the order on screen only while
// SortChildrenByXPosition is kept up. Levels 2, 3, 3, 3 merge the second and third gun.
void WeaponController::CheckMerge() {
  const rf::Node* row = GetNode()->Parent();
  if (!row) return;
  // Written as i + 1 < count because count - 1 would wrap around on an empty row.
  for (size_t i = 0; i + 1 < row->ChildCount(); ++i) {
    WeaponController* a = GunOf(row->Child(i));
    WeaponController* b = GunOf(row->Child(i + 1));
    if (!Pair(a, b)) continue;
    a->Merge(b);
    // One merge per check; the survivor's EvolveAndFire checks the row again after its raise.
    return;
  }
}

// Takes the first equal pair wherever the two stand: levels 3, 1, 3 merge the outer guns, which
// CheckMerge would leave alone.
void WeaponController::CheckMergeAll() {
  const rf::Node* row = GetNode()->Parent();
  if (!row) return;
  for (const auto& left : row->Children()) {
    WeaponController* a = GunOf(left.get());
    if (!Eligible(a)) continue;
    for (const auto& right : row->Children()) {
      WeaponController* b = GunOf(right.get());
      if (!Pair(a, b)) continue;
      a->MergeWithDoor(b);
      return;
    }
  }
}

// This gun is the one that goes and the argument survives. Both moves are relative and cancel out:
// guns at x 0 and 1 part to -0.5 and 1.5, then return to 0 and 1.
void WeaponController::Merge(WeaponController* weaponController) {
  if (!weaponController) return;
  WeaponController& b = *weaponController;
  // Both leave Fire before the first tween, so no other check can pair them while the timeline
  // runs.
  _weaponState = State::Merge;
  b._weaponState = State::Merge;
  rf::Ref<WeaponController> self(this), other(&b);
  rf::Tween::MoveLocalX(b.GetNode(), kApart, kApartTime).Relative().Ease(rf::Ease::OutQuad);
  rf::Tween::MoveLocalX(GetNode(), -kApart, kApartTime)
      .Relative()
      .Ease(rf::Ease::OutQuad)
      .OnComplete([self, other] {
        WeaponController* a = self.Get();
        WeaponController* b = other.Get();
        // Each stage looks both guns up again, since either may have been destroyed during the
        // tween.
        if (!a || !b) return;
        rf::Tween::MoveLocalX(b->GetNode(), -kApart, kTogetherTime).Relative();
        rf::Tween::MoveLocalX(a->GetNode(), kApart, kTogetherTime)
            .Relative()
            .Ease(rf::Ease::OutQuad)
            .OnComplete([self, other] {
              WeaponController* a = self.Get();
              WeaponController* b = other.Get();
              if (a && b) Finish(*a, *b, /*door=*/false);
            });
      });
}

void WeaponController::MergeWithDoor(WeaponController* weaponController) {
  if (!weaponController) return;
  WeaponController& b = *weaponController;
  _weaponState = State::Merge;
  b._weaponState = State::Merge;
  // Taken before anything moves and carried through the stages, because both guns later move to it
  // as an absolute x. Guns at x 1 and 3 meet at 2.
  const float centre = (b.GetNode()->LocalPosition().x + GetNode()->LocalPosition().x) / 2.0f;
  rf::Ref<WeaponController> self(this), other(&b);
  rf::Tween::MoveLocalY(GetNode(), kLiftY, kLiftTime);
  rf::Tween::MoveLocalY(b.GetNode(), kLiftY, kLiftTime).OnComplete([self, other, centre] {
    WeaponController* a = self.Get();
    WeaponController* b = other.Get();
    if (!a || !b) return;
    rf::Tween::MoveLocalX(b->GetNode(), kApart, kApartTime).Relative().Ease(rf::Ease::OutQuad);
    rf::Tween::MoveLocalX(a->GetNode(), -kApart, kApartTime)
        .Relative()
        .Ease(rf::Ease::OutQuad)
        .OnComplete([self, other, centre] {
          WeaponController* a = self.Get();
          WeaponController* b = other.Get();
          if (!a || !b) return;
          // Absolute, unlike the relative return in Merge: the survivor ends between the two old
          // places, so the row needs the sort that EvolveAndFire does.
          rf::Tween::MoveLocalX(b->GetNode(), centre, kTogetherTime);
          rf::Tween::MoveLocalX(a->GetNode(), centre, kTogetherTime)
              .Ease(rf::Ease::OutQuad)
              .OnComplete([self, other] {
                WeaponController* a = self.Get();
                WeaponController* b = other.Get();
                if (!a || !b) return;
                // Brings down the survivor only; the other gun is destroyed in Finish.
                rf::Tween::MoveLocalY(b->GetNode(), kRowY, kLiftTime);
                Finish(*a, *b, /*door=*/true);
              });
        });
  });
}

void WeaponController::SortChildrenByXPosition(rf::Node* parent) {
  if (!parent || parent->ChildCount() == 0) return;
  // Sorts a copy of the child list, because SetSiblingIndex reorders the parent's own list.
  std::vector<rf::Node*> order;
  order.reserve(parent->ChildCount());
  for (const auto& child : parent->Children()) order.push_back(child.get());
  std::sort(order.begin(), order.end(), [](const rf::Node* a, const rf::Node* b) {
    return a->LocalPosition().x < b->LocalPosition().x;
  });
  // Goes upwards, so places 0 to i are final after step i. Guns at x 2, -1, 0 end in the order -1,
  // 0, 2; guns at equal x may end in either order.
  for (size_t i = 0; i < order.size(); ++i) order[i]->SetSiblingIndex(static_cast<int>(i));
}

// Any gun of the row will do, since the check walks its parent's children. A null node or one
// without a gun is ignored.
void CheckMergeAllOn(rf::Node* first_gun) {
  if (WeaponController* gun = GunOf(first_gun)) gun->CheckMergeAll();
}

}  // namespace rowfire
