/*
 * Drives a run from its start to a win or a loss. StartGame raises the start event and sets the
 * state to Play, NextStage counts through the stages and calls Win after the last, and Win and
 * Lose report to analytics before handing over to the base class. Calls into the later game
 * folders go through GameHooks, and each hook is tested for null first.
 */
#include "framework/ex_game_manager.h"

#include "framework/event_manager.h"
#include "framework/ex_level_manager.h"
#include "framework/game_hooks.h"
#include "platform/analytics/publisher_analytics.h"
#include "platform/physics/rigidbody.h"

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
  if (auto merge_row = GameHooks::Installed().merge_row) merge_row();
}

void EX_GameManager::StartGame() {
  // Handlers run while the state is still the old one; the start_run hook below already sees Play.
  EventManager::OnGameStart.Invoke();
  state = STATE::Play;
  if (auto start_run = GameHooks::Installed().start_run) start_run();
}

void EX_GameManager::Win() {
  // The first result stands: a run already won or lost is neither reported nor ended again.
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
  const GameHooks& hooks = GameHooks::Installed();
  // With stageCount 3 the index goes 0, 1, 2; the third call finds 2 + 1 not below 3 and wins,
  // leaving the index at 2.
  if (currentStageIndex + 1 < stageCount) {
    ++currentStageIndex;
    if (hooks.next_stage) hooks.next_stage();
    return;
  }
  if (hooks.finish_stages) hooks.finish_stages();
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
  if (auto set_animator = GameHooks::Installed().set_animator_enabled)
    set_animator(*root, !ragdoll);
  // Must come after the loop, which has just set this body like the others: in a ragdoll the limbs
  // move freely while the root is kinematic.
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
