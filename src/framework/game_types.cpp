#include "framework/game_types.h"

namespace rowfire {

void RegisterGameTypes() { RegisterFrameworkTypes(); }

}  // namespace rowfire
