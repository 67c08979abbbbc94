#pragma once
// Stage indicators; their display comes later, the run only advances and finishes them.
#include "framework/singleton.h"

namespace rowfire {

class StageUIManager : public Singleton<StageUIManager> {
 public:
  int currentStage = 0;
  bool finished = false;
  void NextStage() { ++currentStage; }
  void Finish() { finished = true; }
};

}  // namespace rowfire
