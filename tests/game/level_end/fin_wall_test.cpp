// Finish walls: damage, collapse and money; guns running into them; the end of the run with its
// record and its win.
#include "economy/ex_currency_manager.h"
#include "economy/player_stat_manager.h"
#include "framework/event_manager.h"
#include "game/level_end/level_end_fixture.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"
#include "weapons/weapon_controller.h"

namespace rowfire::testing {
namespace {

using State = WeaponController::WeaponState;

// Tests call LoadRoad first, since it fills the wall pointers and the base fixture's game and
// finish. The scene's nodes own the walls, so a test that tears the host down has to call LoadRoad
// again before it touches them.
class FinWallTest : public LevelEndTest {
 protected:
  // Loads a road of one walled section of `health` and lets the walls start.
  void LoadRoad(const std::string& health, const std::map<std::string, std::string>& more = {}) {
    // The copy is changed after it is made, so `health` wins over a wall list passed in `more`.
    std::map<std::string, std::string> prefs = more;
    prefs["LevelEndWallHealths"] = health;
    Load(prefs);
    // Load already ran the frame that builds the road. The walls need this further frame before
    // their label and their dent per point of damage are set.
    host->RunFrames(1);
    // Piece 0 is the entry section, which has no walls. Piece 1 is the one built from the list.
    walls = WallsOf(Pieces("FinRoad")[1]);
    ASSERT_FALSE(walls.empty());
    wall = walls[walls.size() / 2];
  }
  // Adds a gun to the row as a child of the weapons node, `x` to the side of it and 1 below. It is
  // set firing at the given level. The scene owns the gun, and the caller only borrows the
  // pointer.
  WeaponController* AddRowGun(float x, int level) {
    std::vector<rf::reflect::Issue> issues;
    auto tmpl = host->Templates().Get("templates/gun.json", issues);
    rf::Node* weapons = Player()->Weapons();
    rf::Node* node = host->Instantiate(*tmpl, weapons->Position() + rf::Vec3(x, -1, 0),
                                       rf::Quat(1, 0, 0, 0), weapons);
    auto* gun = node->GetComponent<WeaponController>();
    gun->SetWeaponState(State::Fire);
    gun->SetLevel(level);
    gun->LoadWeapon(level);
    return gun;
  }
  // Returns the guns in child order, so the one the row started with comes before those from
  // AddRowGun. The list is a snapshot: a gun that dies later leaves the row but stays in the list.
  std::vector<WeaponController*> RowGuns() const {
    std::vector<WeaponController*> guns;
    for (const auto& child : Player()->Weapons()->Children())
      guns.push_back(child->GetComponent<WeaponController>());
    return guns;
  }
  // Moves the row's body there at once, without sweeping the track on the way.
  void PlaceRow(float distance) {
    rf::Node* row = Player()->GetNode();
    row->GetComponent<rf::Rigidbody>()->SetPosition(
        rf::Vec3(0, row->Position().y, FinishZ() + distance));
  }

  std::vector<FinWall*> walls;
  FinWall* wall = nullptr;
};

// A hit takes the damage plus the gate bonus, and the dent grows by 100 / health a point. With
// health 13, damage 1 and bonus 2 the wall loses 3, keeps 10 and dents by 300 / 13, about 23.1.
// With health 2 a hit of 1.5 leaves 0.5, which is below 1, so the wall falls at a dent of 75. A
// hit of 5 stops at 0 health and a dent of 100.
TEST_F(FinWallTest, HitsDentTheWallAndBelowOneItCollapses) {
  struct Case {
    const char* health;
    float damage, gate_bonus;
    float left, blend;
    bool collapses;
  } cases[] = {
      {"2", 1.5f, 0.0f, 0.5f, 75.0f, true},
      {"2", 5.0f, 0.0f, 0.0f, 100.0f, true},
      {"13", 1.0f, 0.0f, 12.0f, 100.0f / 13.0f, false},
      {"13", 1.0f, 2.0f, 10.0f, 300.0f / 13.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.health) + " hit " + std::to_string(c.damage));
    // The framework sets the fixture up once a test, so each case asks for a fresh host. Without
    // it the gate bonus and the fallen wall of one case would reach the next.
    TearDown();
    SetUp();
    LoadRoad(c.health);
    PlayerStatManager::Instance()->GateDamageValue = c.gate_bonus;
    // Taken before the hit, because a collapse detaches the money and the check at the end needs
    // the place it started from.
    rf::Node* money = wall->WallMoney.Get();
    const rf::Vec3 money_at = money->Position();
    wall->Hit(c.damage);
    EXPECT_FLOAT_EQ(wall->WallHealth(), c.left);
    EXPECT_EQ(wall->WallHealthText->Text(), EX_CurrencyManager::MoneyToTextInt(c.left));
    for (const auto& r : wall->WallRenderers) EXPECT_NEAR(r->BlendShapeWeight(0), c.blend, 1e-3f);
    EXPECT_EQ(wall->GetNode()->GetComponent<rf::Collider>()->Enabled(), !c.collapses);
    EXPECT_EQ(money->Parent() == nullptr, c.collapses) << "only a fallen wall frees its money";
    EXPECT_EQ(wall->WallHealthText->GetNode()->ActiveSelf(), !c.collapses);
    if (!c.collapses) continue;
    // 60 frames are one second, enough for the 0.8 s shrink to finish.
    host->RunFrames(60);
    rf::Node* holder = wall->WallRenderers[1]->GetNode()->Parent();
    EXPECT_NEAR(holder->LocalScale().x, 0.0f, 1e-4f) << "the upper piece shrinks away in 0.8 s";
    EXPECT_NEAR(holder->LocalPosition().y, -0.5f, 1e-4f);
    EXPECT_NEAR(glm::distance(money->Position(), money_at), 0.0f, 1e-3f) << "it hops in place";
  }
}

// Interact with a gun given kills that gun alone while others remain. The collider staying on and
// the body not turning kinematic show that the row can go on.
TEST_F(FinWallTest, AGunOfALargerRowDiesAloneAndTheWallStands) {
  LoadRoad("500");
  WeaponController* second = AddRowGun(0.7f, 0);
  WeaponController* first = RowGuns()[0];
  wall->Interact(second);
  EXPECT_EQ(second->GetNode()->Parent(), nullptr);
  EXPECT_EQ(Player()->Weapons()->ChildCount(), 1u);
  EXPECT_TRUE(wall->GetNode()->GetComponent<rf::Collider>()->Enabled());
  EXPECT_EQ(first->GetNode()->Parent(), Player()->Weapons());
  EXPECT_FALSE(Player()->GetNode()->GetComponent<rf::Rigidbody>()->IsKinematic());
  EXPECT_NE(game->state, GameState::Win);
}

// Interact without a gun stops the whole row: the body turns kinematic, shooting ends, the
// distance is stored and the win follows after a delay.
TEST_F(FinWallTest, TheLastGunEndsTheRunAndEveryListeningGunDies) {
  LoadRoad("500");
  std::vector<rf::reflect::Issue> issues;
  auto tmpl = host->Templates().Get("templates/gun.json", issues);
  // This gun has no parent and is not in the row, so only the end of the run can reach it.
  auto* waiting = host->Instantiate(*tmpl, rf::Vec3(2, 0, 40))->GetComponent<WeaponController>();
  // Fetched before the wall is touched, since a dead gun has left the weapons node and RowGuns
  // would no longer find it.
  WeaponController* last = RowGuns()[0];
  PlaceRow(14.0f);
  wall->Interact();
  EXPECT_FALSE(wall->GetNode()->GetComponent<rf::Collider>()->Enabled());
  EXPECT_TRUE(Player()->GetNode()->GetComponent<rf::Rigidbody>()->IsKinematic());
  EXPECT_FALSE(Player()->canShoot);
  EXPECT_EQ(last->GetNode()->Parent(), nullptr);
  EXPECT_FALSE(waiting->_levelText->GetNode()->ActiveSelf()) << "waiting guns die too";
  EXPECT_NEAR(rf::Prefs::GetFloat("HighScoreZ"), 14.0f, 1e-3f);
  // At 60 frames a second 1.5 s are 90 frames, so after 89 the win must still be pending.
  host->RunFrames(89);
  EXPECT_NE(game->state, GameState::Win);
  host->RunFrames(1);
  EXPECT_EQ(game->state, GameState::Win) << "1.5 s after the stop";
  EXPECT_EQ(rf::Prefs::GetInt("level"), 1);
}

// The old record 40 survives a run of 35 and gives way to 52. With a stored 0 there is no record
// yet, so the flag starts hidden and a run of 20 brings it up.
TEST_F(FinWallTest, TheRecordIsKeptOnlyWhenBeaten) {
  struct Case {
    const char* old_record;
    float distance, stored;
    bool flag_appears;
  } cases[] = {
      {"40", 35.0f, 40.0f, false},  // the flag shows since the start already
      {"40", 52.0f, 52.0f, false},
      {"0", 20.0f, 20.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.old_record) + " then " + std::to_string(c.distance));
    TearDown();
    SetUp();
    LoadRoad("500", {{"HighScoreZ", c.old_record}});
    rf::Node* flag = end->HighScoreFlag.Get();
    EXPECT_EQ(flag->ActiveSelf(), !c.flag_appears);
    PlaceRow(c.distance);
    wall->Interact();
    EXPECT_NEAR(rf::Prefs::GetFloat("HighScoreZ"), c.stored, 1e-3f);
    if (!c.flag_appears) continue;
    EXPECT_FALSE(flag->ActiveSelf());
    // Five frames are about 0.083 s, still short of the 0.1 s delay. Two more make about 0.117 s,
    // just past it.
    host->RunFrames(5);
    EXPECT_FALSE(flag->ActiveSelf());
    host->RunFrames(2);
    EXPECT_TRUE(flag->ActiveSelf()) << "0.1 s after the first record";
    // Half a second more lets the flag reach its place at the new record.
    host->RunFrames(30);
    EXPECT_NEAR(flag->Position().z, FinishZ() + c.stored, 1e-3f);
  }
}

// A real run into a wall no row can break: the guns touch it one by one, the last stops the row.
TEST_F(FinWallTest, ARowDrivesIntoAStandingWallAndItsLastGunStopsIt) {
  LoadRoad("100000");
  AddRowGun(0.7f, 2);  // no equal neighbours: nothing merges on the way
  AddRowGun(-0.7f, 1);
  // References are kept, not plain pointers, because the guns are looked at again after hundreds
  // of frames, when they have left the row.
  std::vector<rf::Ref<WeaponController>> guns;
  for (WeaponController* g : RowGuns()) guns.push_back(g);
  // Starts past the finish line but short of the first walls, so the row still has to drive into
  // them through the physics.
  PlaceRow(4.0f);
  game->StartGame();
  rf::Rigidbody* body = Player()->GetNode()->GetComponent<rf::Rigidbody>();
  int stopped = -1, won = -1;
  // The limit of 600 frames, ten seconds, keeps a row that never arrives from hanging the test.
  // The asserts below then tell whether the stop or the win was missing.
  for (int frame = 0; frame < 600 && won < 0; ++frame) {
    host->RunFrames(1);
    // Only the first kinematic frame counts, as the body stays that way until the win.
    if (stopped < 0 && body->IsKinematic()) stopped = frame;
    if (game->state == GameState::Win) won = frame;
  }
  ASSERT_GE(stopped, 0) << "the row never reached the wall";
  ASSERT_GE(won, 0);
  // The stop comes in a physics step; that frame's tween step already counts towards the 1.5 s.
  EXPECT_EQ(won - stopped, 89) << "the win comes 1.5 s after the stop";
  EXPECT_EQ(Player()->Weapons()->ChildCount(), 0u);
  for (const auto& g : guns) {
    ASSERT_NE(g.Get(), nullptr);
    EXPECT_EQ(g->GetNode()->Parent(), nullptr);
    EXPECT_LT(g->GetNode()->Position().z, wall->GetNode()->Position().z) << "stopped before it";
  }
  const float front = wall->GetNode()->Position().z - FinishZ();
  // The record is the row's own distance when it stops, and the guns touch the wall before the row
  // reaches its centre, hence the wide tolerance.
  EXPECT_NEAR(rf::Prefs::GetFloat("HighScoreZ"), front, 1.5f);
  EXPECT_TRUE(wall->WallMoney->Parent() != nullptr) << "the wall still stands";
}

}  // namespace
}  // namespace rowfire::testing
