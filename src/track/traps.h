#pragma once
// A trap: after startDelay, plays its list of rotate and move steps on its node, each followed by
// its pause, looping forever. An `explode` step stops the list there.
#include <vector>

#include "platform/scene/node.h"
#include "platform/tween/ease.h"

namespace rowfire {

enum class mode { rotate = 0, move = 1, explode = 2 };

struct Phase {
  ::rowfire::mode mode = ::rowfire::mode::rotate;
  rf::Vec3 vector{0.0f};  // degrees added about the world axes, or a world displacement
  float time = 0.0f;      // seconds of the step
  rf::Ease easeType = rf::kDefaultEase;
  float delay = 0.0f;  // seconds of pause after the step
};

class Traps : public rf::Component {
 public:
  std::vector<Phase> Phases;
  float startDelay = 0.0f;
  int phaseCount = 0;  // index of the next phase

  void Start() override;
  void NextPhase();

 private:
  void Run(const Phase& phase);
  void Pause(float seconds);
};

}  // namespace rowfire
