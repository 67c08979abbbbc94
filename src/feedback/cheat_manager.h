#pragma once
// The developer panel's state that the run reads; the panel itself comes later.
#include "framework/singleton.h"

namespace rowfire {

class CheatManager : public Singleton<CheatManager> {
 public:
  bool speedMode = false;
  void CloseCheatButtons() {}
  void OpenCheatPanel() {}
};

}  // namespace rowfire
