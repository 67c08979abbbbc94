#pragma once
// Sets the frame rate; its node is the target of every timer tween of the game.
#include "framework/singleton.h"

namespace rowfire {

class EX_TimeManager : public Singleton<EX_TimeManager> {
 public:
  void Awake() override { rf::Application::SetTargetFrameRate(60); }
};

}  // namespace rowfire
