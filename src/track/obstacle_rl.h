#pragma once
// A side-to-side obstacle: shows the shapes whose flags are set and swings the selected one (wall
// first, then spike, then saw) across the track between local x = 3 and -3, forever.
#include "platform/scene/node.h"

namespace rowfire {

class ObstacleRL : public rf::Component {
 public:
  static constexpr float kSide = 3.0f;
  static constexpr float kCrossTime = 4.0f;

  bool Wall = false;
  bool Spike = false;
  bool Saw = false;
  rf::Ref<rf::Node> WallObs;
  rf::Ref<rf::Node> SpikeObs;
  rf::Ref<rf::Node> SawObs;
  rf::Ref<rf::Node> SelectedObstacle;

  void Start() override;
};

}  // namespace rowfire
