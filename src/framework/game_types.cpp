#include "framework/game_types.h"

namespace rowfire {

void RegisterGameTypes() {
  RegisterFrameworkTypes();
  RegisterEconomyTypes();
}

}  // namespace rowfire
