#include "framework/ex_game_manager.h"

#include "economy/ex_currency_manager.h"
#include "economy/ex_incremental_manager.h"
#include "feedback/cheat_manager.h"
#include "feedback/stage_ui_manager.h"
#include "framework/event_manager.h"
#include "framework/ex_level_manager.h"
#include "platform/analytics/publisher_analytics.h"
#include "platform/physics/rigidbody.h"
#include "player/camera_manager.h"
#include "player/player_controller.h"
#include "weapons/gun_animator.h"
#include "weapons/weapon_hooks.h"

namespace rowfire {

int CurrentLevelNumber() {
  auto* levels = EX_LevelManager::Instance();
  return levels ? levels->currentLevelNumber : 0;
}

void EX_GameManager::Start() {
  rf::PublisherAnalytics::Current().LevelStarted(NextLevelNumber(CurrentLevelNumber()));
  GameManager::Start();
  rf::SetActive(Banner, false);
}

void EX_GameManager::Update() {
  GameManager::Update();
  if (!rf::Input::KeyDown(rf::Key::Space)) return;
  PlayerController* row = player.Get();
  rf::Node* weapons = row ? row->Weapons() : nullptr;
  if (weapons && weapons->ChildCount() > 0) CheckMergeAllOn(weapons->Child(0));
}

void EX_GameManager::StartGame() {
  EventManager::OnGameStart.Invoke();
  state = STATE::Play;
  if (auto* cheats = CheatManager::Instance()) cheats->CloseCheatButtons();
  if (auto* upgrades = EX_IncrementalManager::Instance()) upgrades->CloseIncrementalButtons();
  if (auto* currency = EX_CurrencyManager::Instance()) currency->CloseCurrency();
  if (auto* camera = EX_CameraManager::Instance())
    camera->ChangeCamState(EX_CameraManager::CameraState::Run, 0.35f);
}

void EX_GameManager::Win() {
  if (state == STATE::Lose || state == STATE::Win) return;
  rf::PublisherAnalytics::Current().LevelCompleted(NextLevelNumber(CurrentLevelNumber()));
  GameManager::Win();
}

void EX_GameManager::Lose() {
  if (state == STATE::Lose || state == STATE::Win) return;
  rf::PublisherAnalytics::Current().LevelFailed(NextLevelNumber(CurrentLevelNumber()));
  GameManager::Lose();
}

void EX_GameManager::NextStage() {
  auto* stages = StageUIManager::Instance();
  if (currentStageIndex + 1 < stageCount) {
    ++currentStageIndex;
    if (stages) stages->NextStage();
    return;
  }
  if (stages) stages->Finish();
  Win();
}

}  // namespace rowfire

namespace rowfire {
namespace {

// Every body in the tree under `root`, the root's own included, made kinematic or not; the
// tree's animator switched; then the root's own body set the other way.
void SetRagdoll(rf::Node* root, bool ragdoll) {
  if (!root) return;
  std::vector<rf::Rigidbody*> bodies;
  root->GetComponentsInChildren(bodies, /*include_inactive=*/true);
  for (rf::Rigidbody* body : bodies) body->SetKinematic(!ragdoll);
  if (auto* animator = root->GetComponent<GunAnimator>()) animator->SetEnabled(!ragdoll);
  if (auto* own = root->GetComponent<rf::Rigidbody>()) own->SetKinematic(ragdoll);
}

}  // namespace

void EX_GameManager::CharacterRagdoll(rf::Node* characterParent) {
  SetRagdoll(characterParent, true);
}

void EX_GameManager::CharacterUnRagdoll(rf::Node* characterParent) {
  SetRagdoll(characterParent, false);
}

}  // namespace rowfire
