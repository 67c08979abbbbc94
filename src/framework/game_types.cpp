#include "framework/game_types.h"

namespace rowfire {

void RegisterGameTypes() {
  RegisterFrameworkTypes();
  RegisterEconomyTypes();
  RegisterWeaponsTypes();
  RegisterTrackTypes();
  RegisterFeedbackTypes();
  RegisterAnalyticsTypes();
}

}  // namespace rowfire
