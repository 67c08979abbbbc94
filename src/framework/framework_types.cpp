/*
 * Ties names used in scene data to C++ members and calls. One call to RegisterFrameworkTypes does
 * it all: it registers the manager types, then runs RegisterRunTypes for the run, pool and screen
 * types, and RegisterFrameworkOperations, which in turn adds the flow screens' handlers. Types go
 * to the reflection registry as name and member pointer pairs, operations to a table of callables.
 * The callables hold no object; each finds its manager through Instance() when it is called.
 */
#include "framework/framework_types.h"

#include <utility>

#include "framework/dp_manager.h"
#include "framework/ex_game_manager.h"
#include "framework/ex_level_manager.h"
#include "framework/home_screen.h"
#include "framework/object_pool.h"
#include "framework/screen_flash.h"
#include "framework/time_manager.h"
#include "framework/ui_manager.h"
#include "platform/reflect/operations.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/template_codec.h"

namespace rowfire {
namespace {
// Copies a pool makes up front, per entry; the shipped data asks for 400 at most.
constexpr int kMaxPoolSize = 4096;
}  // namespace

// EX_LevelManager names this function as a friend, which is what lets it take the address of the
// private levelsurl. Moving that registration into another function, RegisterRunTypes included,
// would not compile without a new friend declaration.
void RegisterFrameworkTypes() {
  using rf::reflect::Registry;
  Registry::Enum<GameState>(4);
  // These are the field names scene data uses, and some differ from the preference keys for the
  // same value: BaseFireRate is stored under "BaseRate", GateEarnMultiplier under "GateMultiplier"
  // and Levels under "levels". Renaming one side does not rename the other.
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
  // Awake overwrites currentLevelNumber and levelCount from the store and the level order, so a
  // value set here does not choose the level. levelsurl does count: Awake puts it in front of the
  // chosen entry, so entry "4" with the default prefix becomes "Levels/Level_4".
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
  // The strings must match the scene data letter for letter, odd spellings such as
  // "incrmenetalPopupText" included. A check such as NonEmpty belongs to the field just before it,
  // here bulletColors, so a field added between the two would take the check over.
  Registry::Component<GM>("EX_GameManager")
      .Field("state", &GM::state)
      .Field("stageCount", &GM::stageCount)
      .Field("Banner", &GM::Banner)
      .Field("bulletTemplate", &GM::bulletTemplate)
      .Field("bulletColors", &GM::bulletColors)
      .NonEmpty()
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
  // The member is template_ because template is a C++ keyword; the data name has no underscore.
  // Pool sizes from 0 to 4096 are within the limits, both ends included.
  Registry::Struct<ObjectPool::PooledObject>("PooledObject")
      .Field("template", &ObjectPool::PooledObject::template_)
      .Field("poolSize", &ObjectPool::PooledObject::poolSize)
      .AtLeast(0)
      .AtMost(kMaxPoolSize);
  Registry::Component<ObjectPool>("ObjectPool")
      .Field("objectsToPool", &ObjectPool::objectsToPool)
      .NonEmpty();
  Registry::Component<ScreenFlash>("ScreenFlash").Field("image", &ScreenFlash::image);
  Registry::Component<HomeScreen>("HomeScreen")
      .Field("stageText", &HomeScreen::stageText)
      .Field("gameScene", &HomeScreen::gameScene);
  using UI = EX_UIManager;
  Registry::Component<UI>("EX_UIManager")
      .Field("revivePanel", &UI::revivePanel)
      .Field("fillbar", &UI::fillbar)
      .Field("gameOverPanel", &UI::gameOverPanel)
      .Field("levelCompletePanel", &UI::levelCompletePanel)
      .Field("levelCollectedMoneyText", &UI::levelCollectedMoneyText)
      .Field("playButton", &UI::playButton)
      .Field("stars", &UI::stars)
      .Field("starParticles", &UI::starParticles)
      .Field("levelTxts", &UI::levelTxts)
      .Field("confetti", &UI::confetti)
      .Field("progressionSlider", &UI::progressionSlider)
      .Field("Incrementals", &UI::Incrementals)
      .Field("nextLevelButton", &UI::nextLevelButton)
      .Field("cntIncButton", &UI::cntIncButton)
      .Field("reward", &UI::reward)
      .Field("playUi", &UI::playUi)
      .Field("HapticButtonUIs", &UI::HapticButtonUIs)
      .Field("SoundButtonUIs", &UI::SoundButtonUIs)
      .Field("incomeBonusText", &UI::incomeBonusText)
      .Field("levelDesignArrows", &UI::levelDesignArrows)
      .Field("dragHint", &UI::dragHint);
}

// Operations that scene data binds to controls, and scenario scripts call.
void RegisterFrameworkOperations() {
  using rf::operations::Register;
  // The manager is looked up on each call, not captured at registration, so the operation never
  // keeps a pointer to an old one. With no manager at the time, the call does nothing. The other
  // operations here work the same way.
  Register("EX_GameManager.StartGame", [](const auto&) {
    if (auto* gm = EX_GameManager::Instance()) gm->StartGame();
  });
  Register("EX_GameManager.NextStage", [](const auto&) {
    if (auto* gm = EX_GameManager::Instance()) gm->NextStage();
  });
  // Goes through EX_GameManager::Win, so a scripted win is reported to analytics and is ignored
  // once the run has ended, like one from play.
  Register("EX_GameManager.Win", [](const auto&) {
    if (auto* gm = EX_GameManager::Instance()) gm->Win();
  });
  Register("EX_GameManager.Lose", [](const auto&) {
    if (auto* gm = EX_GameManager::Instance()) gm->Lose();
  });
  RegisterFlowScreenOperations();
  Register("HomeScreen.Play", [](const auto&) {
    if (auto* home = HomeScreen::Instance()) home->Play();
  });
}

// Every handler of the flow screens, by the name a control binds.
void RegisterFlowScreenOperations() {
  using rf::operations::Register;
  using UI = EX_UIManager;
  // A new button handler needs only a row here, provided it is a member of EX_UIManager that takes
  // nothing and returns nothing. The loop below adds the class prefix, so "PlayButton" is bound as
  // "EX_UIManager.PlayButton".
  const std::pair<const char*, void (UI::*)()> handlers[] = {
      {"ShowReward", &UI::ShowReward},
      {"HapticButton", &UI::HapticButton},
      {"SoundButton", &UI::SoundButton},
      {"SkipButton", &UI::SkipButton},
      {"HomeButton", &UI::HomeButton},
      {"NextLevelButton", &UI::NextLevelButton},
      {"ReviveButton", &UI::ReviveButton},
      {"ReplayButton", &UI::ReplayButton},
      {"PlayButton", &UI::PlayButton},
      {"PreviousLevelButtonForLevelDesign", &UI::PreviousLevelButtonForLevelDesign},
      {"NextLevelButtonForLevelDesign", &UI::NextLevelButtonForLevelDesign},
      {"ShowRevivePanel", &UI::ShowRevivePanel},
      {"HideRevivePanel", &UI::HideRevivePanel},
  };
  // The member pointer is copied into the callable because the table is a local array, gone when
  // this function returns; a captured reference to its row would dangle.
  for (const auto& [name, handler] : handlers)
    Register(std::string("EX_UIManager.") + name, [handler = handler](const auto&) {
      if (auto* ui = UI::Instance()) (ui->*handler)();
    });
}

}  // namespace rowfire
