#include "feedback/evolve_text.h"
#include "feedback/popup_text.h"
#include "feedback/stage_ui_manager.h"
#include "framework/game_types.h"
#include "platform/reflect/registry.h"

namespace rowfire {

void RegisterFeedbackTypes() {
  using rf::reflect::Registry;
  Registry::Component<EvolveText>("EvolveText").Field("money", &EvolveText::money);
  // The other three fields are taken from the node on creation.
  Registry::Component<PopupText>("PopupText").Field("_parent", &PopupText::_parent);
  using S = StageUIManager;
  Registry::Component<S>("StageUIManager")
      .Field("stageCount", &S::stageCount)
      .Field("stageIndicatorTemplate", &S::stageIndicatorTemplate)
      .Field("completedSprite", &S::completedSprite)
      .Field("currentSprite", &S::currentSprite)
      .Field("stageNumber", &S::stageNumber)
      .Field("stageInds", &S::stageInds);
}

}  // namespace rowfire
