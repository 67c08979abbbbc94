#include "framework/game_types.h"
#include "platform/reflect/registry.h"
#include "player/custom_gravity.h"
#include "player/player_runner_controller.h"

namespace rowfire {

void RegisterPlayerTypes() {
  using rf::reflect::Registry;
  using RC = PlayerRunnerController;
  Registry::Component<RC>("PlayerRunnerController")
      .Field("autoCentering", &RC::autoCentering)
      .Field("keepWalking", &RC::keepWalking)
      .Field("sensitivity", &RC::sensitivity)
      .Field("speed", &RC::speed)
      .Field("rotateClamp", &RC::rotateClamp)
      .Field("xPosClamp", &RC::xPosClamp);
  Registry::Component<CustomGravity>("CustomGravity")
      .Field("customGravity", &CustomGravity::customGravity);
}

}  // namespace rowfire
