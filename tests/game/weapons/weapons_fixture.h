#pragma once
// The real game scene, headless, with helpers to place guns and follow bullets.
#include <string>
#include <vector>

#include "common/game_fixture.h"
#include "framework/ex_game_manager.h"
#include "framework/object_pool.h"
#include "player/player_controller.h"
#include "weapons/bullet_behaviour.h"
#include "weapons/weapon_controller.h"

namespace rowfire::testing {

class WeaponsTest : public GameTest {
 protected:
  using State = WeaponController::WeaponState;

  void SetUp() override {
    GameTest::SetUp();
    BeforeLoad();
    LoadGame();
    for (const auto& issue : host->LastLoadIssues()) ADD_FAILURE() << issue.ToString();
    game = EX_GameManager::Instance();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->player.Get(), nullptr);
    row = game->player->Weapons();
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->ChildCount(), 1u);
    gun = row->Child(0)->GetComponent<WeaponController>();
    ASSERT_NE(gun, nullptr);
  }
  // Preferences and the like, before the scene loads.
  virtual void BeforeLoad() {}

  void Frames(int n) { host->RunFrames(n); }

  // A gun from the gun template under `parent` (a root when null), at `level`, loaded.
  WeaponController* AddGun(rf::Node* parent, rf::Vec3 position, int level, State state) {
    std::vector<rf::reflect::Issue> issues;
    auto tmpl = host->Templates().Get("templates/gun.json", issues);
    EXPECT_TRUE(issues.empty()) << issues.front().ToString();
    if (!tmpl) return nullptr;
    rf::Node* node = host->Instantiate(*tmpl, position, rf::Quat(1, 0, 0, 0), parent);
    auto* weapon = node->GetComponent<WeaponController>();
    weapon->SetWeaponState(state);
    weapon->SetLevel(level);
    weapon->LoadWeapon(level);
    return weapon;
  }

  // Bullets in flight, in creation order.
  std::vector<BulletBehaviour*> Flying() { return scene().FindComponents<BulletBehaviour>(); }

  EX_GameManager* game = nullptr;
  rf::Node* row = nullptr;
  WeaponController* gun = nullptr;
};

}  // namespace rowfire::testing
