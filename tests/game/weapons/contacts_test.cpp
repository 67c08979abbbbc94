// What a gun does when it touches something, when bullets hit it and when it dies at a finish
// wall.
#include <string>
#include <vector>

#include "economy/ex_currency_manager.h"
#include "game/weapons/weapons_fixture.h"
#include "platform/overlay/ui_image.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"

namespace rowfire::testing {
namespace {

// A touchable track object that records which Interact it got.
class Touched : public rf::Component, public IInteractable {
 public:
  // The two overloads leave different strings, so a test can tell which one the gun chose. The
  // overload with a gun also records whether the pointer was null, without dereferencing it.
  void Interact() override { calls.push_back("Interact()"); }
  void Interact(WeaponController* gun) override {
    calls.push_back(gun ? "Interact(gun)" : "Interact(null)");
  }
  std::vector<std::string> calls;
};

// The tests build on the guns and scene of WeaponsTest. Object makes something to touch, the test
// hands its collider straight to OnTriggerEnter, and Calls reads back what the object's Touched
// component recorded. No physics step is needed for a contact.
class ContactsTest : public WeaponsTest {
 protected:
  // The first frame puts the saved level on the row's first gun; let it pass before building.
  void SetUp() override {
    WeaponsTest::SetUp();
    Frames(1);
  }
  // A node with a trigger collider and, when asked, a Touched component.
  rf::Collider& Object(const std::string& tag, bool touchable, rf::Node* parent = nullptr) {
    // An empty tag still gets a readable node name, but the tag itself stays empty, which is what
    // the untagged case needs.
    rf::Node* node = scene().CreateNode(tag.empty() ? "Thing" : tag, parent);
    node->SetTag(tag);
    node->SetPosition(rf::Vec3(1000, 0, 0));  // out of everyone's reach
    auto* collider = node->AddComponent<rf::BoxCollider>();
    collider->isTrigger = true;
    if (touchable) node->AddComponent<Touched>();
    return *collider;
  }
  // Only for objects made with touchable = true, since the component is dereferenced without a
  // check. The reference is good until the node is destroyed.
  static const std::vector<std::string>& Calls(rf::Collider& c) {
    return c.GetNode()->GetComponent<Touched>()->calls;
  }
};

// Only a "FinWall" looks at the row: a gun alone in it calls Interact(), a gun with company passes
// itself along. Other tags get Interact() even in a row of three. A gun in Merge still touches
// things, a gun in Idle touches nothing.
TEST_F(ContactsTest, TouchesCallTheInteractThatTheTagAndRowSizeAskFor) {
  struct Case {
    const char* tag;
    int extra_guns;  // beside the starting gun
    State toucher;
    std::vector<std::string> calls;
  } cases[] = {
      {"FinWall", 0, State::Fire, {"Interact()"}},
      {"FinWall", 1, State::Fire, {"Interact(gun)"}},
      {"FinWall", 2, State::Merge, {"Interact(gun)"}},
      {"Gate", 0, State::Fire, {"Interact()"}},
      {"", 2, State::Fire, {"Interact()"}},
      {"FinWall", 2, State::Idle, {}},
      {"Gate", 0, State::Idle, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " row+" + std::to_string(c.extra_guns));
    std::vector<WeaponController*> extra;
    for (int i = 0; i < c.extra_guns; ++i)
      extra.push_back(AddGun(row, row->Position() + rf::Vec3(i + 1.0f, -1, 0), 7, State::Fire));
    // Set just before the touch and put back to Fire at the end of the loop, because the cases
    // share this one gun.
    gun->SetWeaponState(c.toucher);
    rf::Collider& thing = Object(c.tag, true);
    gun->OnTriggerEnter(thing);
    EXPECT_EQ(Calls(thing), c.calls);
    // Destroyed at once: no frame runs in this loop, and guns left behind would change the row
    // size that the next case asks for.
    for (WeaponController* g : extra) scene().DestroyImmediate(g->GetNode());
    scene().DestroyImmediate(thing.GetNode());
    gun->SetWeaponState(State::Fire);
  }
}

// The same money is touched twice, first under a holder and then without a parent, so the parent
// is the only thing that differs between being ignored and being paid.
TEST_F(ContactsTest, OnlyLooseMoneyPaysAndShowsItsText) {
  auto* currency = EX_CurrencyManager::Instance();
  ASSERT_NE(currency, nullptr);
  // A copy of the balance, so the checks work with whatever amount the currency manager starts
  // from.
  const float before = currency->InGameMoney;
  rf::Collider& holder = Object("Holder", false);
  rf::Collider& held = Object("FinMoney", false, holder.GetNode());
  gun->OnTriggerEnter(held);
  EXPECT_FLOAT_EQ(currency->InGameMoney, before) << "money under a parent is ignored";
  EXPECT_TRUE(held.Enabled());
  EXPECT_TRUE(held.GetNode()->ActiveSelf());

  held.GetNode()->SetParent(nullptr);
  // The old child count is also the index of the next child added: with 4 children before, the
  // text is Child(4).
  const size_t children = gun->GetNode()->ChildCount();
  gun->OnTriggerEnter(held);
  EXPECT_FLOAT_EQ(currency->InGameMoney, before + 35.0f);
  EXPECT_FALSE(held.Enabled());
  EXPECT_FALSE(held.GetNode()->ActiveSelf());
  ASSERT_EQ(gun->GetNode()->ChildCount(), children + 1) << "the money text rides on the gun";
  rf::Node* text = gun->GetNode()->Child(children);
  EXPECT_NEAR(text->Position().y - gun->GetNode()->Position().y, 3.0f, 1e-4f);
  // 121 frames at 60 a second are 2.02 s, one frame past the text's 2 s.
  Frames(121);
  EXPECT_EQ(gun->GetNode()->ChildCount(), children) << "gone after 2 s";
}

// One touch sets the player's spacing to 0.5 and switches the line's own collider off.
TEST_F(ContactsTest, TheFinishLineClosesTheRowUp) {
  rf::Collider& line = Object("Finish", false);
  gun->OnTriggerEnter(line);
  EXPECT_FLOAT_EQ(game->player->_distanceBetweenObjectsX, 0.5f);
  EXPECT_FALSE(line.Enabled());
}

// Collect changes the parent, the order, the bar and the hit collider at once, while the state
// waits for a timer of 0.3 s. The checks stand on either side of it: 17 frames are 0.28 s and
// still Idle, 19 are 0.32 s and Fire. After 31 frames, 0.52 s, the gun has also eased onto the
// row's line at local z 0.
TEST_F(ContactsTest, ACollectedGunJoinsTheRowInOrderAndFiresLater) {
  WeaponController* left = AddGun(nullptr, row->Position() + rf::Vec3(-2, -1, 3), 4, State::Idle);
  // Turns on both the bar and the hit collider, so finding them off later shows that Collect did
  // it.
  left->ShowFillBar();
  // Enlarged on purpose, so that the return to scale 1 can be seen.
  left->_levelText->GetNode()->SetLocalScale(rf::Vec3(2.5f));
  // The argument is a gun already in the row, not the row itself; the new gun ends up as its
  // sibling.
  left->Collect(gun->GetNode());
  EXPECT_EQ(left->GetNode()->Parent(), row);
  EXPECT_EQ(left->GetNode()->SiblingIndex(), 0) << "sorted in by its x";
  EXPECT_FALSE(left->_fillbar->GetNode()->Parent()->ActiveSelf());
  EXPECT_FALSE(left->_hitCollider->Enabled());
  EXPECT_NEAR(glm::distance(left->GetNode()->Position(), row->Position() + rf::Vec3(-2, -1, 3)),
              0.0f, 1e-4f)
      << "keeps its world position";
  Frames(17);
  EXPECT_EQ(left->weaponState(), State::Idle);
  Frames(2);
  EXPECT_EQ(left->weaponState(), State::Fire);
  EXPECT_TRUE(left->Collected());
  EXPECT_TRUE(left->Animator()->GetBool(WeaponController::FIRE));
  Frames(12);
  EXPECT_NEAR(left->GetNode()->LocalPosition().z, 0.0f, 1e-4f);
  EXPECT_NEAR(left->_levelText->GetNode()->LocalScale().x, 1.0f, 1e-4f);

  // Collected once, never again.
  left->Collect(nullptr);
  // A gun without a parent: if this second call were obeyed, the collected gun would leave the
  // row.
  rf::Node* elsewhere = AddGun(nullptr, {5, 0, 5}, 0, State::Fire)->GetNode();
  left->Collect(elsewhere);
  EXPECT_EQ(left->GetNode()->Parent(), row);
}

// The new gun has level 0 like the starting one, so it goes into Merge as soon as its 0.3 s
// collection timer ends, without a separate call from the test. One second later a single gun of
// level 1 is left.
TEST_F(ContactsTest, AJoiningGunMergesWithAnEqualNeighbour) {
  WeaponController* equal = AddGun(nullptr, row->Position() + rf::Vec3(1, -1, 2), 0, State::Idle);
  // A Ref reads as null once its gun is destroyed, where the raw pointer would dangle.
  rf::Ref<WeaponController> survivor(equal);
  equal->Collect(gun->GetNode());
  Frames(19);
  EXPECT_EQ(equal->weaponState(), State::Merge);
  Frames(60);
  ASSERT_NE(survivor.Get(), nullptr) << "the right gun survives";
  EXPECT_EQ(survivor->CurrentLevel(), 1);
  EXPECT_EQ(row->ChildCount(), 1u);
}

// The state becomes Merge after Collect but before its 0.3 s timer runs out. At 0.5 s the timer
// has passed and changed nothing: Collected is still false, so it is the timer that sets it and
// not the call to Collect.
TEST_F(ContactsTest, TheCollectionTimerLeavesAMergingGunAlone) {
  WeaponController* claimed = AddGun(nullptr, row->Position() + rf::Vec3(1, -1, 2), 3, State::Idle);
  claimed->Collect(gun->GetNode());
  claimed->SetWeaponState(State::Merge);
  Frames(30);
  EXPECT_EQ(claimed->weaponState(), State::Merge);
  EXPECT_FALSE(claimed->Collected());
  EXPECT_FALSE(claimed->Animator()->GetBool(WeaponController::FIRE));
}

// The steps add up on one gun. It needs 5 hits first, so 2 hits show 2/5 = 0.4 and 3 more empty
// the bar and raise the level. It then needs 10, so 9 hits show 0.9. The 123 passed to Hit plays
// no part: a hit counts as one.
TEST_F(ContactsTest, BulletHitsFillTheEvolveBarAndRaiseTheLevel) {
  game->weaponsLevelUpBulletCounts = {5, 10};
  WeaponController* waiting = AddGun(nullptr, {0, 0, 30}, 2, State::Idle);
  waiting->ShowFillBar();
  rf::UiImage* bar = waiting->_fillbar.Get();
  struct Step {
    int hits;
    float bar;
    int level;  // once the evolve spin is over
  } steps[] = {{2, 0.4f, 2}, {3, 0.0f, 3}, {9, 0.9f, 3}, {1, 0.0f, 4}, {10, 0.0f, 5}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.hits);
    for (int i = 0; i < s.hits; ++i) waiting->Hit(123.0f);
    EXPECT_NEAR(bar->FillAmount(), s.bar, 1e-5f);
    // A third of a second, just past the 0.3 s after which the level follows the evolve.
    Frames(20);
    EXPECT_EQ(waiting->CurrentLevel(), s.level);
  }
  EXPECT_EQ(waiting->CurrentEvolveNeedCount(), 10) << "the last entry holds beyond the table";

  // A dead gun ignores hits, so the count stays 0. The evolve count stays at 1, the last index of
  // the table of two, although the gun has evolved three times.
  waiting->SetWeaponState(State::Death);
  waiting->Hit(1.0f);
  EXPECT_EQ(waiting->CurrentHitCount(), 0);
  EXPECT_EQ(waiting->CurrentEvolveCount(), 1);
}

TEST_F(ContactsTest, AGunDyingAtAWallLeavesTheRowGreyAndStopsListening) {
  WeaponController* right = AddGun(row, row->Position() + rf::Vec3(1, -1, 0), 0, State::Fire);
  WeaponController* middle = AddGun(row, row->Position() + rf::Vec3(0.5f, -1, 0), 0, State::Fire);
  // Other guns listen too, so the check is for one handler fewer and not for a fixed number.
  const size_t listeners = EventManager::OnPlayerHitFinWall.HandlerCount();
  const rf::Vec3 where = middle->GetNode()->Position();
  middle->OnPlayerHitFinWall();
  EXPECT_EQ(middle->GetNode()->Parent(), nullptr);
  EXPECT_NEAR(glm::distance(middle->GetNode()->Position(), where), 0.0f, 1e-4f);
  EXPECT_EQ(EventManager::OnPlayerHitFinWall.HandlerCount(), listeners - 1);
  EXPECT_FALSE(middle->_levelText->GetNode()->ActiveSelf());
  // The trigger is either still waiting or already used up by the animator, depending on whether
  // it has updated since; both mean that the death was started.
  EXPECT_TRUE(middle->Animator()->IsTriggerSet(WeaponController::DEATH) ||
              middle->Animator()->IsDead());
  EXPECT_EQ(middle->weaponState(), State::Fire) << "its state stays";
  ASSERT_EQ(row->ChildCount(), 2u);
  EXPECT_EQ(row->Child(0), gun->GetNode());
  EXPECT_EQ(row->Child(1), right->GetNode());
  // A quarter of a second for the materials to reach their grey.
  Frames(15);
  std::vector<rf::MeshRenderer*> renderers;
  middle->CurrentWeapon()->GetComponentsInChildren(renderers);
  ASSERT_FALSE(renderers.empty());
  for (rf::MeshRenderer* r : renderers)
    for (const auto& m : r->materials) {
      EXPECT_NEAR(m->Color().r, 0.5f, 1e-4f) << r->GetNode()->Name();
      EXPECT_NEAR(m->Color().b, 0.5f, 1e-4f) << r->GetNode()->Name();
    }
}

}  // namespace
}  // namespace rowfire::testing
