/*
 * Turns stored progress into the stage label and requests the game scene on play.
 */
#include "framework/home_screen.h"

#include "framework/dp_manager.h"
#include "framework/game_manager.h"

namespace rowfire {

void HomeScreen::Start() {
  // With nothing stored, progress 0 shows STAGE 1.
  if (rf::TextLabel* label = stageText.Get())
    label->SetText("STAGE " + std::to_string(StageNumber(rf::Prefs::GetInt(keys::kLevel, 0))));
}

void HomeScreen::Play() {
  rf::Time::SetTimeScale(1.0f);
  rf::Host::Current().RequestSceneLoad(gameScene);
}

}  // namespace rowfire
