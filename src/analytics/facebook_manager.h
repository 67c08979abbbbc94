#pragma once
// Starts the social analytics SDK once per launch and reports the app's activation; offers the
// three level loggers that scene data may call. The first manager of a launch lives on across
// scene loads; the copies that reloaded scenes bring remove themselves at creation.
#include <string>

#include "platform/core/static_reset.h"
#include "platform/scene/node.h"

namespace rowfire {

class Facebook_Manager : public rf::Component {
 public:
  Facebook_Manager() { rf::RegisterStaticReset(&ResetStatics); }

  // The one live manager, or null.
  static Facebook_Manager* Instance() { return instance_.Get(); }

  void Awake() override;

  static void LogAchievedLevelEvent(const std::string& Level_Name, const std::string& Level_Type,
                                    int Currency);
  static void LogRevivePanel(const std::string& Level_Name, const std::string& Level_Type,
                             int Currency, int Score, int Time_Spent, const std::string& Obstacle);
  static void LogGameOver(const std::string& Level_Name, const std::string& Level_Type,
                          int Currency, int Score, int Time_Spent, const std::string& Obstacle);

 private:
  static void ResetStatics() { instance_.Reset(); }
  static inline rf::Ref<Facebook_Manager> instance_;
};

}  // namespace rowfire
