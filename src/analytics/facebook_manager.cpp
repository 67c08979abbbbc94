/*
 * Settles which manager stays before the SDK is touched, then starts the SDK or just reports to
 * it. The first manager to wake takes instance_; a later one destroys its own node and goes no
 * further. The loggers are static and talk only to the current SocialAnalytics object, so they
 * work without a live manager.
 */
#include "analytics/facebook_manager.h"

#include "platform/analytics/social_analytics.h"
#include "platform/core/once_log.h"
#include "platform/host.h"

namespace rowfire {
namespace {
// Uses no manager state, so Init can hold it as a callback whatever becomes of the component.
void ReportActivation() {
  rf::SocialAnalytics::Current().ActivateApp();
}
}  // namespace

void Facebook_Manager::Awake() {
  rf::Scene& scene = rf::Host::Current().GetScene();
  if (instance_.Get()) {
    scene.Destroy(GetNode());
    // Leaving here keeps the duplicate from replacing instance_ or reporting a second activation.
    return;
  }
  instance_ = this;
  if (GetNode()->Parent()) {
    // Only a root node can outlive its scene; the next scene's copy takes over then, and the
    // SDK, which belongs to the launch, still starts only once.
    rf::OnceLog::ForHost().Warning(rf::OnNode("Facebook_Manager", GetNode()->Name()),
                                   "not a root node; it will not survive scene loads");
  } else {
    scene.MarkSurvivesSceneLoad(GetNode());
  }
  rf::SocialAnalytics& sdk = rf::SocialAnalytics::Current();
  // True when an earlier manager started the SDK and then went away with its scene: the new one
  // skips Init and only reports the activation.
  if (sdk.IsInitialized()) {
    ReportActivation();
    return;
  }
  sdk.Init(ReportActivation);
}

void Facebook_Manager::LogAchievedLevelEvent(const std::string& Level_Name,
                                             const std::string& Level_Type, int Currency) {
  rf::SocialAnalytics::Current().LogAppEvent(
      "fb_mobile_level_achieved", std::nullopt,
      {{"fb_level", Level_Name}, {"fb_content_type", Level_Type}, {"virtual_currency", Currency}});
}

void Facebook_Manager::LogRevivePanel(const std::string& Level_Name, const std::string& Level_Type,
                                      int /*Currency*/, int /*Score*/, int /*Time_Spent*/,
                                      const std::string& Obstacle) {
  rf::SocialAnalytics::Current().LogAppEvent(
      "Level_End", std::nullopt,
      {{"fb_level", Level_Name}, {"fb_content_type", Level_Type}, {"obstacle", Obstacle}});
}

void Facebook_Manager::LogGameOver(const std::string& Level_Name, const std::string& Level_Type,
                                   int Currency, int Score, int Time_Spent,
                                   const std::string& Obstacle) {
  // Unlike the revive event, this one also sends the currency, score and time spent, as integers.
  rf::SocialAnalytics::Current().LogAppEvent("Game_Over", std::nullopt,
                                             {{"fb_level", Level_Name},
                                              {"fb_content_type", Level_Type},
                                              {"virtual_currency", Currency},
                                              {"score", Score},
                                              {"time_spent", Time_Spent},
                                              {"obstacle", Obstacle}});
}

}  // namespace rowfire
