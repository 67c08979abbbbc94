/*
 * Plugs the managers of the later folders into three hook tables that the framework, player and
 * weapon code calls. Wiring only stores functions, so it needs no manager to exist and can run
 * before a scene is loaded. The hooks that rely on a manager fetch it through Instance() at the
 * moment of the call and do nothing, or answer with an empty value, when it is absent. That lets
 * the same table serve scenes which hold different sets of managers.
 */
#include "game/game_hooks.h"

#include "economy/ex_currency_manager.h"
#include "economy/ex_incremental_manager.h"
#include "economy/player_stat_manager.h"
#include "feedback/cheat_manager.h"
#include "feedback/particle_manager.h"
#include "feedback/run_coin_counter.h"
#include "feedback/stage_ui_manager.h"
#include "framework/ex_game_manager.h"
#include "framework/game_hooks.h"
#include "player/camera_manager.h"
#include "player/player_controller.h"
#include "player/row_hooks.h"
#include "track/track_hooks.h"
#include "weapons/gun_animator.h"
#include "weapons/row_merge.h"
#include "weapons/row_stats.h"
#include "weapons/weapon_hooks.h"

namespace rowfire {
namespace {

constexpr float kCameraToRunSeconds = 0.35f;

// Shared by the run start and the weapon hooks, so the check for a missing camera manager sits in
// one place.
void ChangeCamera(EX_CameraManager::CameraState state, float seconds) {
  if (auto* camera = EX_CameraManager::Instance()) camera->ChangeCamState(state, seconds);
}

// Closes the three sets of controls before the coin counter appears and the camera moves. The
// lookups are independent, so a scene without one of these managers still performs the other
// steps.
void StartRun() {
  if (auto* cheats = CheatManager::Instance()) cheats->CloseCheatButtons();
  if (auto* upgrades = EX_IncrementalManager::Instance()) upgrades->CloseIncrementalButtons();
  if (auto* currency = EX_CurrencyManager::Instance()) currency->CloseCurrency();
  if (auto* counter = RunCoinCounter::Instance()) counter->Show();
  ChangeCamera(EX_CameraManager::CameraState::Run, kCameraToRunSeconds);
}

// Hands over the first gun under the row's weapons node as the one to merge on. Child(0) needs at
// least one child, hence the count check; a missing game manager, player or weapons node ends the
// same way, with no merge.
void MergeRow() {
  auto* game = EX_GameManager::Instance();
  PlayerController* row = game ? game->player.Get() : nullptr;
  rf::Node* weapons = row ? row->Weapons() : nullptr;
  if (weapons && weapons->ChildCount() > 0) CheckMergeAllOn(weapons->Child(0));
}

// The money of the run after the multiplier: 120 collected at a multiplier of 1.5 reads as 180. An
// empty optional means there is no currency manager, which a caller can tell apart from a run that
// earned 0.
std::optional<float> RunMoney() {
  auto* currency = EX_CurrencyManager::Instance();
  if (!currency) return std::nullopt;
  return currency->InGameMoney * currency->IncomeMultiplier();
}

std::optional<float> IncomeMultiplier() {
  auto* currency = EX_CurrencyManager::Instance();
  if (!currency) return std::nullopt;
  return currency->IncomeMultiplier();
}

void WireFrameworkHooks() {
  GameHooks& hooks = GameHooks::Installed();
  hooks.start_run = &StartRun;
  hooks.next_stage = [] {
    if (auto* stages = StageUIManager::Instance()) stages->NextStage();
  };
  hooks.finish_stages = [] {
    if (auto* stages = StageUIManager::Instance()) stages->Finish();
  };
  hooks.merge_row = &MergeRow;
  hooks.set_animator_enabled = [](rf::Node& node, bool enabled) {
    if (auto* animator = node.GetComponent<GunAnimator>()) animator->SetEnabled(enabled);
  };
  hooks.run_money = &RunMoney;
  hooks.income_multiplier = &IncomeMultiplier;
  hooks.show_balance = [] {
    if (auto* currency = EX_CurrencyManager::Instance()) currency->ShowCurrency();
  };
  // Passes on InGameMoney itself, without the multiplier that RunMoney applies to the figure it
  // reports.
  hooks.collect_run_money = [] {
    if (auto* currency = EX_CurrencyManager::Instance())
      currency->EarnMoney(currency->InGameMoney, 1.0f);
  };
  hooks.open_developer_panel = [] {
    if (auto* cheats = CheatManager::Instance()) cheats->OpenCheatPanel();
  };
}

void WireRowHooks() {
  RowHooks& hooks = RowHooks::Installed();
  hooks.is_merging = &IsMerging;
  hooks.interact_gate = &InteractGate;
  hooks.interact_weapon_door = &InteractWeaponDoor;
  hooks.stay_on_platform = &StayOnPlatform;
  // Without a cheat manager the answer is false, so the row keeps its normal speed mode.
  hooks.speed_mode = [] {
    auto* cheats = CheatManager::Instance();
    return cheats && cheats->speedMode;
  };
  hooks.set_animator_bool = [](rf::Node& node, const char* name, bool value) {
    if (auto* animator = node.GetComponent<GunAnimator>()) animator->SetBool(name, value);
  };
}

void PlaySceneEffect(Effect effect, const rf::Vec3& at, float seconds) {
  auto* particles = ParticleManager::Instance();
  if (!particles) return;
  // The last branch takes every effect other than the two hits, so a new Effect value would play
  // the money burst until it gets a case of its own.
  const rf::TemplateRef& burst = effect == Effect::BulletHit ? particles->BulletHitParticle
                                 : effect == Effect::ObstacleHit
                                     ? particles->ObstacleHitParticle
                                     : particles->FinMoneyCollectParticle;
  particles->InsParticle(burst, at, seconds);
}

void WireWeaponHooks() {
  WeaponHooks& hooks = WeaponHooks::Installed();
  hooks.camera_to_attachment = [](float seconds) {
    ChangeCamera(EX_CameraManager::CameraState::Attachment, seconds);
  };
  hooks.camera_to_idle = [](float seconds) {
    ChangeCamera(EX_CameraManager::CameraState::Idle, seconds);
  };
  hooks.reset_weapon_door_levels = &ResetWeaponDoorLevels;
  hooks.set_collectables_max_health = &SetCollectablesMaxHealth;
  hooks.play_effect = &PlaySceneEffect;
  // The amount is credited before the counter animates it, and the two lookups are separate, so
  // money still counts in a scene that has no coin counter.
  hooks.earn_run_money = [](float amount, const rf::Vec3& at) {
    if (auto* currency = EX_CurrencyManager::Instance()) currency->EarnInGameMoney(amount);
    if (auto* counter = RunCoinCounter::Instance()) counter->Fly(amount, at);
  };
  // The explicit return type turns the manager into its interface pointer; a null manager stays
  // null through that conversion, so callers have to check the result.
  RowStatsHook::Installed().current = []() -> IRowStats* { return PlayerStatManager::Instance(); };
}

}  // namespace

void WireGameHooks() {
  WireFrameworkHooks();
  WireRowHooks();
  WireWeaponHooks();
}

}  // namespace rowfire
