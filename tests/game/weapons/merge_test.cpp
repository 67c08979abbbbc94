// Merging equal guns of the row: which pairs merge under each rule, the chains they start, the
// timeline of one merge, and the row order the layout follows.
#include <string>
#include <vector>

#include "game/weapons/weapons_fixture.h"

namespace rowfire::testing {
namespace {

// MakeRow builds a row of known levels, a check on one of its guns starts the merging, Seconds
// lets it play out and RowLevels reads what is left from left to right. MakeRow destroys the gun
// that `gun` points to, so a test that builds several rows must point `gun` at a live gun before
// the next one.
class MergeTest : public WeaponsTest {
 protected:
  // The first frame puts the saved level on the row's first gun; let it pass before building.
  void SetUp() override {
    WeaponsTest::SetUp();
    Frames(1);
  }
  // Replaces the starting gun with guns of these levels, left to right, 1 apart, all in Fire
  // unless `states` says otherwise. The game stays in Pause, so the layout moves nobody.
  std::vector<WeaponController*> MakeRow(const std::vector<int>& levels,
                                         const std::vector<State>& states = {}) {
    scene().DestroyImmediate(gun->GetNode());
    std::vector<WeaponController*> guns;
    for (size_t i = 0; i < levels.size(); ++i) {
      // Centred on the row: three guns stand at -1, 0 and 1, four at -1.5, -0.5, 0.5 and 1.5.
      const float x = static_cast<float>(i) - static_cast<float>(levels.size() - 1) / 2.0f;
      // A short `states` list covers the leftmost guns; the rest are in Fire.
      const State state = i < states.size() ? states[i] : State::Fire;
      guns.push_back(AddGun(row, row->Position() + rf::Vec3(x, -1, 0), levels[i], state));
      guns.back()->GetNode()->SetName("G" + std::to_string(i));
    }
    return guns;
  }

  std::vector<int> RowLevels() const {
    std::vector<int> levels;
    // A gun waiting for its destruction is still a child of the row, so it is passed over.
    for (const auto& child : row->Children())
      if (!child->IsDestroyPending())
        levels.push_back(child->GetComponent<WeaponController>()->CurrentLevel());
    return levels;
  }

  // Adding a half rounds to the nearest frame. A plain cast would drop a whole frame whenever the
  // product came out just below a whole number.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

// A merge makes a gun one level higher, which may match another. 2,2,3 becomes 3,3 and then 4.
// 2,3,2 has no equal neighbours, but a merge gate joins the outer 2s into a 3 that meets the other
// 3. 1,1,1 stops at 2,1. A gun alone stays as it is under both rules.
TEST_F(MergeTest, EachRuleMergesItsPairsAndChainsUntilNoneIsLeft) {
  struct Case {
    const char* name;
    std::vector<int> levels;
    bool any_pair;
    std::vector<int> after;
  } cases[] = {
      {"2,2,3 neighbours: 3 then 4", {2, 2, 3}, false, {4}},
      {"2,3,2 neighbours: nothing", {2, 3, 2}, false, {2, 3, 2}},
      {"2,3,2 merge gate: 3,3 then 4", {2, 3, 2}, true, {4}},
      {"1,1,1 neighbours: one merge", {1, 1, 1}, false, {2, 1}},
      {"one gun, neighbours", {3}, false, {3}},
      {"one gun, merge gate", {3}, true, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<WeaponController*> guns = MakeRow(c.levels);
    if (c.any_pair)
      guns[0]->CheckMergeAll();
    else
      guns[0]->CheckMerge();
    // Long enough for the two merges of the longest chain here and the pause between them.
    Seconds(4.0f);
    EXPECT_EQ(RowLevels(), c.after);
    for (const auto& child : row->Children())
      EXPECT_EQ(child->GetComponent<WeaponController>()->weaponState(), State::Fire);
    // The next case starts from a single gun again.
    while (row->ChildCount() > 1) scene().DestroyImmediate(row->Child(row->ChildCount() - 1));
    gun = row->Child(0)->GetComponent<WeaponController>();
  }
}

// The two 2s would merge under either rule if both were in Fire. One of them is not, so neither
// call may touch the other, and the wait is longer than one whole merge.
TEST_F(MergeTest, GunsNotInFireTakeNoPart) {
  for (State other : {State::Idle, State::Merge, State::Death}) {
    SCOPED_TRACE(static_cast<int>(other));
    std::vector<WeaponController*> guns = MakeRow({2, 2, 5}, {other, State::Fire, State::Fire});
    guns[1]->CheckMerge();
    guns[1]->CheckMergeAll();
    Seconds(1.5f);
    EXPECT_EQ(RowLevels(), (std::vector<int>{2, 2, 5}));
    EXPECT_EQ(guns[1]->weaponState(), State::Fire);
    while (row->ChildCount() > 1) scene().DestroyImmediate(row->Child(row->ChildCount() - 1));
    gun = row->Child(0)->GetComponent<WeaponController>();
  }
}

TEST_F(MergeTest, TheRightGunOfANeighbourPairSurvives) {
  std::vector<WeaponController*> guns = MakeRow({4, 4});
  // Which gun is destroyed is the question here, so both are held by Refs that turn null instead
  // of dangling.
  rf::Ref<WeaponController> left(guns[0]), right(guns[1]);
  guns[0]->CheckMerge();
  Seconds(1.0f);
  EXPECT_EQ(left.Get(), nullptr);
  ASSERT_NE(right.Get(), nullptr);
  EXPECT_EQ(right->CurrentLevel(), 5);
}

// The 1 has no partner, so the search moves on to the first 2 and pairs it with the last gun,
// across the 3 between them. Both are in Merge before any frame runs, and the one further right
// survives.
TEST_F(MergeTest, AMergeGatePairsTheFirstGunWithItsFirstPartnerWhereverItIs) {
  std::vector<WeaponController*> guns = MakeRow({1, 2, 3, 2});
  rf::Ref<WeaponController> second(guns[1]), fourth(guns[3]);
  guns[0]->CheckMergeAll();
  EXPECT_EQ(guns[1]->weaponState(), State::Merge);
  EXPECT_EQ(guns[3]->weaponState(), State::Merge);
  EXPECT_EQ(guns[0]->weaponState(), State::Fire);
  // Between the end of this merge at about 0.9 s and the next check at 1.3 s. A longer wait would
  // let the new 3 pair up with the 3 beside it.
  Seconds(1.0f);
  EXPECT_EQ(second.Get(), nullptr);
  ASSERT_NE(fourth.Get(), nullptr);
  EXPECT_EQ(fourth->CurrentLevel(), 3);
}

// Where the two guns are, and what state the survivor is in, at points of the timeline.
TEST_F(MergeTest, OneMergeFollowsItsTimeline) {
  // kEither is for the moment the guns meet, when the left one may or may not be gone by that
  // frame.
  enum Gone { kPresent, kDestroyed, kEither };
  struct Point {
    float at;  // seconds from the call
    Gone gone;
    bool positions;
    rf::Vec2 gone_d, survivor_d;  // x and y moved since the call
    State survivor;
  };
  struct Case {
    bool any_pair;
    std::vector<Point> points;
    // Seconds from the call until the survivor looks for another pair.
    float next_check;
  } cases[] = {
      {false,
       {{0.30f, kPresent, true, {-0.5f, 0}, {0.5f, 0}, State::Merge},
        {0.40f, kEither, true, {0, 0}, {0, 0}, State::Merge},
        {0.44f, kDestroyed, false, {}, {}, State::Merge},
        {0.67f, kDestroyed, false, {}, {}, State::Merge},
        {0.74f, kDestroyed, false, {}, {}, State::Fire}},
       1.1f},
      {true,
       {{0.20f, kPresent, true, {0, 2}, {0, 2}, State::Merge},
        {0.50f, kPresent, true, {-0.5f, 2}, {0.5f, 2}, State::Merge},
        {0.60f, kEither, true, {0.5f, 2}, {-0.5f, 2}, State::Merge},
        {0.64f, kDestroyed, false, {}, {}, State::Merge},
        {0.87f, kDestroyed, false, {}, {}, State::Merge},
        {0.94f, kDestroyed, false, {}, {}, State::Fire}},
       1.3f},
  };
  // Neighbours move half a unit apart by 0.3 s and are back at 0.4 s. Under the any-pair rule they
  // first rise by 2, move apart by 0.5 s and meet half way between their places at 0.6 s. From
  // there both rules are alike: the left gun goes, the survivor fires 0.3 s later and checks again
  // 0.4 s after that.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.any_pair ? "any pair" : "neighbours");
    // The gun of level 3 on the right waits for the survivor's next check.
    std::vector<WeaponController*> guns = MakeRow({2, 2, 3});
    rf::Ref<WeaponController> gone(guns[0]), survivor(guns[1]), third(guns[2]);
    // Local positions, copied before the call, because the points give the distance moved since
    // then.
    const rf::Vec3 gone0 = guns[0]->GetNode()->LocalPosition();
    const rf::Vec3 survivor0 = guns[1]->GetNode()->LocalPosition();
    if (c.any_pair)
      guns[0]->CheckMergeAll();
    else
      guns[0]->CheckMerge();
    float now = 0.0f;
    for (const Point& p : c.points) {
      // The points count from the call, so only the time since the last point is played.
      Seconds(p.at - now);
      now = p.at;
      SCOPED_TRACE("at " + std::to_string(p.at));
      ASSERT_NE(survivor.Get(), nullptr);
      EXPECT_EQ(survivor->weaponState(), p.survivor);
      if (p.gone != kEither) {
        EXPECT_EQ(gone.Get() != nullptr, p.gone == kPresent);
      }
      if (!p.positions) continue;
      const rf::Vec3 s = survivor->GetNode()->LocalPosition() - survivor0;
      EXPECT_NEAR(s.x, p.survivor_d.x, 0.02f);
      EXPECT_NEAR(s.y, p.survivor_d.y, 0.02f);
      // At a kEither point the left gun may already be destroyed, and there is no position left to
      // compare.
      if (!gone.Get()) continue;
      const rf::Vec3 g = gone->GetNode()->LocalPosition() - gone0;
      EXPECT_NEAR(g.x, p.gone_d.x, 0.02f);
      EXPECT_NEAR(g.y, p.gone_d.y, 0.02f);
    }
    // Stops 0.05 s before the expected check; the next 0.1 s ends 0.05 s after it. The third gun's
    // change from Fire to Merge thus pins the check to that window.
    Seconds(c.next_check - now - 0.05f);
    EXPECT_EQ(third->weaponState(), State::Fire) << "no second merge before the check";
    Seconds(0.1f);
    EXPECT_EQ(third->weaponState(), State::Merge) << "the check found the other 3";
    Seconds(1.5f);
    EXPECT_EQ(RowLevels(), (std::vector<int>{4}));
    while (row->ChildCount() > 1) scene().DestroyImmediate(row->Child(row->ChildCount() - 1));
    gun = row->Child(0)->GetComponent<WeaponController>();
  }
}

// The new gun is collected at 0.1 s and fires at 0.4 s, while the two 1s are still merging. They
// give a 2 at about 0.9 s, and the survivor's next check at 1.3 s finds the collected 2, which
// makes a 3.
TEST_F(MergeTest, AGunCollectedDuringAMergeGateChainJoinsIt) {
  std::vector<WeaponController*> guns = MakeRow({1, 1});
  WeaponController* waiting = AddGun(nullptr, row->Position() + rf::Vec3(3, -1, 2), 2, State::Idle);
  guns[0]->CheckMergeAll();
  Seconds(0.1f);
  waiting->Collect(guns[1]->GetNode());
  EXPECT_EQ(waiting->GetNode()->Parent(), row);
  Seconds(0.3f);
  EXPECT_EQ(waiting->weaponState(), State::Fire) << "joined while the merge runs";
  Seconds(4.0f);
  EXPECT_EQ(RowLevels(), (std::vector<int>{3}));
}

// Moving the guns leaves the child order alone; only the sort changes it. By x the order is -2
// (G1), -0.5 (G3), 0.25 (G2), 1.5 (G0).
TEST_F(MergeTest, SortingPutsTheChildrenInOrderOfLocalX) {
  std::vector<WeaponController*> guns = MakeRow({0, 0, 0, 0});
  const float xs[] = {1.5f, -2.0f, 0.25f, -0.5f};
  for (size_t i = 0; i < 4; ++i) {
    rf::Vec3 p = guns[i]->GetNode()->LocalPosition();
    p.x = xs[i];
    guns[i]->GetNode()->SetLocalPosition(p);
  }
  WeaponController::SortChildrenByXPosition(row);
  std::vector<std::string> order;
  for (const auto& child : row->Children()) order.push_back(child->Name());
  EXPECT_EQ(order, (std::vector<std::string>{"G1", "G3", "G2", "G0"}));
  WeaponController::SortChildrenByXPosition(nullptr);  // nothing to sort, no crash
}

}  // namespace
}  // namespace rowfire::testing
