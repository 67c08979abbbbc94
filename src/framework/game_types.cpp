/*
 * Calls eight subsystems' registration functions in a fixed order, framework first and player
 * last.
 */
#include "framework/game_types.h"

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
