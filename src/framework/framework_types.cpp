#include "feedback/cheat_manager.h"
#include "feedback/particle_manager.h"
#include "feedback/stage_ui_manager.h"
#include "framework/dp_manager.h"
#include "framework/ex_game_manager.h"
#include "framework/ex_level_manager.h"
#include "framework/game_types.h"
#include "framework/object_pool.h"
#include "framework/time_manager.h"
#include "framework/ui_manager.h"
#include "level_end/level_end.h"
#include "platform/reflect/operations.h"
#include "player/camera_manager.h"
#include "player/player_controller.h"

namespace rowfire {

void RegisterFrameworkTypes() {
  using rf::reflect::Registry;
  Registry::Component<DPManager>("DPManager")
      .Field("BaseDamage", &DPManager::BaseDamage)
      .Field("BaseFireRate", &DPManager::BaseFireRate)
      .Field("BaseRange", &DPManager::BaseRange)
      .Field("LockedGateMultiplier", &DPManager::LockedGateMultiplier)
      .Field("GateEarnMultiplier", &DPManager::GateEarnMultiplier)
      .Field("GateMaxEarn", &DPManager::GateMaxEarn)
      .Field("FinishWallDistance", &DPManager::FinishWallDistance)
      .Field("Levels", &DPManager::Levels)
      .Field("LevelEndWallHealths", &DPManager::LevelEndWallHealths)
      .Field("noThanksTimer", &DPManager::noThanksTimer)
      .Field("ShowAds", &DPManager::ShowAds);
  Registry::Component<EX_TimeManager>("EX_TimeManager");
  Registry::Component<EX_LevelManager>("EX_LevelManager")
      .Field("currentLevelNumber", &EX_LevelManager::currentLevelNumber)
      .Field("levelCount", &EX_LevelManager::levelCount)
      .Field("levelsurl", &EX_LevelManager::levelsurl);
  Registry::Struct<EX_Level>("EX_Level").Field("LevelTemplate", &EX_Level::LevelTemplate);
  RegisterRunTypes();
  RegisterFrameworkOperations();
}

void RegisterRunTypes() {
  using rf::reflect::Registry;
  using GM = EX_GameManager;
  Registry::Component<GM>("EX_GameManager")
      .Field("state", &GM::state)
      .Field("stageCount", &GM::stageCount)
      .Field("levelEnd", &GM::levelEnd)
      .Field("player", &GM::player)
      .Field("Banner", &GM::Banner)
      .Field("bulletTemplate", &GM::bulletTemplate)
      .Field("bulletColors", &GM::bulletColors)
      .Field("weaponsLevelUpBulletCounts", &GM::weaponsLevelUpBulletCounts)
      .Field("collectableHpIncreaseFactor", &GM::collectableHpIncreaseFactor)
      .Field("weaponMaxLevel", &GM::weaponMaxLevel)
      .Field("level", &GM::level)
      .Field("evolveParticle", &GM::evolveParticle)
      .Field("bulletShredderParticle", &GM::bulletShredderParticle)
      .Field("incrementEvolveParticle", &GM::incrementEvolveParticle)
      .Field("incrmenetalPopupText", &GM::incrmenetalPopupText)
      .Field("doorParticle", &GM::doorParticle)
      .Field("incrementalParticle", &GM::incrementalParticle)
      .Field("moneyText", &GM::moneyText);
  Registry::Struct<ObjectPool::PooledObject>("PooledObject")
      .Field("template", &ObjectPool::PooledObject::template_)
      .Field("poolSize", &ObjectPool::PooledObject::poolSize);
  Registry::Component<ObjectPool>("ObjectPool").Field("objectsToPool", &ObjectPool::objectsToPool);
  Registry::Component<EX_UIManager>("EX_UIManager")
      .Field("startPanel", &EX_UIManager::startPanel)
      .Field("stageText", &EX_UIManager::stageText)
      .Field("levelCompletePanel", &EX_UIManager::levelCompletePanel)
      .Field("gameOverPanel", &EX_UIManager::gameOverPanel)
      .Field("confetti", &EX_UIManager::confetti);
  Registry::Component<CheatManager>("CheatManager").Field("speedMode", &CheatManager::speedMode);
  Registry::Component<ParticleManager>("ParticleManager")
      .Field("ObstacleHitParticle", &ParticleManager::ObstacleHitParticle)
      .Field("BulletHitParticle", &ParticleManager::BulletHitParticle)
      .Field("FinMoneyCollectParticle", &ParticleManager::FinMoneyCollectParticle);
  Registry::Component<EX_ParticleManager>("EX_ParticleManager");
  using CM = EX_CameraManager;
  Registry::Component<CM>("EX_CameraManager")
      .Field("currentCameraState", &CM::currentCameraState)
      .Field("canFollow", &CM::canFollow)
      .Field("CameraParent", &CM::CameraParent)
      .Field("Camera", &CM::Camera)
      .Field("target", &CM::target)
      .Field("smoothedSpeed", &CM::smoothedSpeed)
      .Field("CameraPositions", &CM::CameraPositions);
  Registry::Component<CameraFollow>("CameraFollow")
      .Field("target", &CameraFollow::target)
      .Field("smoothedSpeed", &CameraFollow::smoothedSpeed);
  Registry::Component<LookAtCamera>("LookAtCamera");
  using PC = PlayerController;
  Registry::Component<PC>("PlayerController")
      .Field("clampValue", &PC::clampValue)
      .Field("canMove", &PC::canMove)
      .Field("canShoot", &PC::canShoot)
      .Field("runSpeedSideways", &PC::runSpeedSideways)
      .Field("runSpeed", &PC::runSpeed)
      .Field("ObstacleHit", &PC::ObstacleHit)
      .Field("slowFactor", &PC::slowFactor)
      .Field("boostFactor", &PC::boostFactor)
      .Field("RLPlatformSpeed", &PC::RLPlatformSpeed)
      .Field("currentPlatformFactor", &PC::currentPlatformFactor)
      .Field("platformState", &PC::platformState)
      .Field("_weapons", &PC::_weapons)
      .Field("_distanceBetweenObjectsX", &PC::_distanceBetweenObjectsX)
      .Field("_weaponLerpSpeed", &PC::_weaponLerpSpeed)
      .Field("currentSpeedSideways", &PC::currentSpeedSideways)
      .Field("currentSpeed", &PC::currentSpeed);
}

// Operations that scene data binds to controls, and scenario scripts call.
void RegisterFrameworkOperations() {
  using rf::operations::Register;
  Register("EX_GameManager.StartGame", [](const auto&) {
    if (auto* gm = EX_GameManager::Instance()) gm->StartGame();
  });
  Register("EX_GameManager.NextStage", [](const auto&) {
    if (auto* gm = EX_GameManager::Instance()) gm->NextStage();
  });
  Register("EX_GameManager.Win", [](const auto&) {
    if (auto* gm = EX_GameManager::Instance()) gm->Win();
  });
  Register("EX_GameManager.Lose", [](const auto&) {
    if (auto* gm = EX_GameManager::Instance()) gm->Lose();
  });
  Register("StageUIManager.StartStageUIManager", [](const auto&) {
    if (auto* stages = StageUIManager::Instance()) stages->StartStageUIManager();
  });
  Register("EX_UIManager.NextLevelButton", [](const auto&) {
    if (auto* ui = EX_UIManager::Instance()) ui->NextLevelButton();
  });
  Register("EX_UIManager.ReplayButton", [](const auto&) {
    if (auto* ui = EX_UIManager::Instance()) ui->ReplayButton();
  });
}

}  // namespace rowfire
