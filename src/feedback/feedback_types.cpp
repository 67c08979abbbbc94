/*
 * Connects the feedback components to the names that data uses for them. RegisterFeedbackTypes
 * enters each class in the registry with its fields, each a name paired with a member pointer, and
 * adds the named operations. An operation holds no object: it looks up its singleton when it runs,
 * so it can be registered before the instance exists and does nothing while there is none.
 */
#include "feedback/feedback_types.h"

#include <utility>

#include "feedback/cheat_manager.h"
#include "feedback/evolve_text.h"
#include "feedback/particle_manager.h"
#include "feedback/popup_text.h"
#include "feedback/run_coin_counter.h"
#include "feedback/stage_ui_manager.h"
#include "platform/reflect/operations.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/template_codec.h"
#include "platform/render/texture_codec.h"

namespace rowfire {
namespace {

// The panel's operations, by the names its buttons and tap areas bind.
void RegisterCheatOperations() {
  using CM = CheatManager;
  // The element type fixes the signature: a handler listed here must be a member function that
  // takes nothing and returns nothing. The names are entered without their class, so "AddMoney" is
  // registered as "CheatManager.AddMoney".
  const std::pair<const char*, void (CM::*)()> handlers[] = {
      {"OpenCheatPanel", &CM::OpenCheatPanel},
      {"CloseCheatPanel", &CM::CloseCheatPanel},
      {"CloseCheatButtons", &CM::CloseCheatButtons},
      {"AddLeft", &CM::AddLeft},
      {"AddRight", &CM::AddRight},
      {"ResetGame", &CM::ResetGame},
      {"AddMoney", &CM::AddMoney},
      {"NextLevel", &CM::NextLevel},
      {"PrevLevel", &CM::PrevLevel},
      {"ShowSpeedButton", &CM::ShowSpeedButton},
      {"ShowAds", &CM::ShowAds},
      {"SetSpeedMode", &CM::SetSpeedMode},
  };
  // The lambda copies the member pointer by value, because the table is a local that ends with
  // this function while the operations live on.
  for (const auto& [name, handler] : handlers)
    rf::operations::Register(std::string("CheatManager.") + name, [handler = handler](const auto&) {
      if (auto* cheats = CM::Instance()) (cheats->*handler)();
    });
}

}  // namespace

void RegisterFeedbackTypes() {
  using rf::reflect::Registry;
  Registry::Component<EvolveText>("EvolveText").Field("money", &EvolveText::money);
  // The other three fields are taken from the node on creation.
  Registry::Component<PopupText>("PopupText").Field("_parent", &PopupText::_parent);
  using S = StageUIManager;
  // Two of these fields are also written at run time: StartStageUIManager overwrites stageCount
  // and appends to stageInds. Indicators already listed in stageInds would therefore come before
  // the built ones and take the first stage indices.
  Registry::Component<S>("StageUIManager")
      .Field("stageCount", &S::stageCount)
      .Field("stageIndicatorTemplate", &S::stageIndicatorTemplate)
      .Field("completedSprite", &S::completedSprite)
      .Field("currentSprite", &S::currentSprite)
      .Field("stageNumber", &S::stageNumber)
      .Field("stageInds", &S::stageInds);
  using CM = CheatManager;
  Registry::Component<CM>("CheatManager")
      .Field("CurrentCheatText", &CM::CurrentCheatText)
      .Field("PanelCode", &CM::PanelCode)
      .Field("CheatPanel", &CM::CheatPanel)
      .Field("Buttons", &CM::Buttons)
      .Field("SpeedONOFFButton", &CM::SpeedONOFFButton)
      .Field("AdsONOFFButton", &CM::AdsONOFFButton)
      .Field("SpeedButton", &CM::SpeedButton)
      .Field("speedMode", &CM::speedMode);
  RegisterCheatOperations();
  Registry::Component<ParticleManager>("ParticleManager")
      .Field("ObstacleHitParticle", &ParticleManager::ObstacleHitParticle)
      .Field("BulletHitParticle", &ParticleManager::BulletHitParticle)
      .Field("FinMoneyCollectParticle", &ParticleManager::FinMoneyCollectParticle);
  // The class adds no members of its own, so its name is all there is to register.
  Registry::Component<EX_ParticleManager>("EX_ParticleManager");
  Registry::Component<RunCoinCounter>("RunCoinCounter")
      .Field("counter", &RunCoinCounter::counter)
      .Field("amountText", &RunCoinCounter::amountText)
      .Field("icon", &RunCoinCounter::icon)
      .Field("flyers", &RunCoinCounter::flyers);
  rf::operations::Register("StageUIManager.StartStageUIManager", [](const auto&) {
    if (auto* stages = StageUIManager::Instance()) stages->StartStageUIManager();
  });
}

}  // namespace rowfire
