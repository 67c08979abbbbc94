/*
 * Calls one registration function per game folder, so a component added to a listed folder needs
 * no change here, while a new folder needs its own call.
 */
#include "game/game_types.h"

#include "analytics/analytics_types.h"
#include "economy/economy_types.h"
#include "feedback/feedback_types.h"
#include "framework/framework_types.h"
#include "level_end/level_end_types.h"
#include "player/player_types.h"
#include "track/track_types.h"
#include "weapons/weapons_types.h"

namespace rowfire {

void RegisterGameTypes() {
  RegisterFrameworkTypes();
  RegisterEconomyTypes();
  RegisterWeaponsTypes();
  RegisterTrackTypes();
  RegisterLevelEndTypes();
  RegisterFeedbackTypes();
  RegisterAnalyticsTypes();
  RegisterPlayerTypes();
}

}  // namespace rowfire
