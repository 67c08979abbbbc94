#include "framework/dp_manager.h"
#include "framework/ex_level_manager.h"
#include "framework/game_types.h"
#include "framework/time_manager.h"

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
}

}  // namespace rowfire
