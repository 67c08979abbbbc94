// The social analytics start-up across scene loads, and the three level loggers as scene data
// and scripts call them.
#include "analytics/facebook_manager.h"

#include "common/game_fixture.h"
#include "platform/analytics/social_analytics.h"
#include "platform/reflect/operations.h"

namespace rowfire {
namespace {

using Call = rf::RecordingSocialAnalytics::Call;
using Calls = std::vector<Call>;

// Puts a recording analytics SDK into the headless host and compares the calls it receives with
// the exact list expected. SetUp adds the recorder before a test loads the game scene, because the
// manager in that scene contacts the SDK while loading. The host owns the recorder, so the sdk
// pointer is good only as long as that host lives. The start-up tests look at the calls made by
// loads and reloads, while the logger tests clear those calls first and then send text through
// Parse and Invoke.
class FacebookManagerTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    sdk = static_cast<rf::RecordingSocialAnalytics*>(
        host->Add<rf::SocialAnalytics>(std::make_unique<rf::RecordingSocialAnalytics>()));
  }
  void Reload() {
    host->ReloadActiveScene();
    host->Frame();  // the load happens at the end of this frame
    // This is the first frame that the reloaded scene runs.
    host->Frame();
  }
  size_t Managers() { return scene().FindComponents<Facebook_Manager>().size(); }
  rf::RecordingSocialAnalytics* sdk = nullptr;
};

TEST_F(FacebookManagerTest, InitialisesOnceAndActivatesAfterInitialisationCompletes) {
  // Holds back the end of initialisation until CompleteInit, so the gap between the two calls can
  // be observed.
  sdk->deferInit = true;
  LoadGame();
  EXPECT_EQ(sdk->calls, (Calls{{"init", {}, {}}})) << "no activation before the SDK is ready";
  host->Frame();
  sdk->CompleteInit();
  EXPECT_EQ(sdk->calls, (Calls{{"init", {}, {}}, {"activate", {}, {}}}));
  Facebook_Manager* first = Facebook_Manager::Instance();
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 3; ++i) Reload();
  EXPECT_EQ(sdk->calls, (Calls{{"init", {}, {}}, {"activate", {}, {}}}))
      << "reloads neither initialise again nor report another activation";
  EXPECT_EQ(Facebook_Manager::Instance(), first) << "the first manager lives on";
  EXPECT_EQ(Managers(), 1u) << "the reloaded scenes' copies removed themselves";
}

TEST_F(FacebookManagerTest, AnSdkAlreadyInitialisedIsOnlyToldOfTheActivation) {
  sdk->Init(nullptr);
  // Drops the test's own init call, so that a second one from the manager would show up below.
  sdk->calls.clear();
  LoadGame();
  EXPECT_EQ(sdk->calls, (Calls{{"activate", {}, {}}}));
}

TEST_F(FacebookManagerTest, AFreshHostStartsTheSdkAgain) {
  LoadGame();
  // Destroys the first host with its manager and recorder; from here on sdk must not be used,
  // hence the separate pointer below.
  host.reset();
  host = CreateGameHost({});
  auto* second = static_cast<rf::RecordingSocialAnalytics*>(
      host->Add<rf::SocialAnalytics>(std::make_unique<rf::RecordingSocialAnalytics>()));
  LoadGame();
  EXPECT_EQ(second->calls, (Calls{{"init", {}, {}}, {"activate", {}, {}}}))
      << "the instance of the previous launch must not block this one";
}

TEST_F(FacebookManagerTest, LoggersSendTheirEventNamesAndParametersWithIntegersAsIntegers) {
  // The expected parameters fix the types as well as the values: a level goes out as the text "3",
  // a currency amount as the number 120.
  struct Case {
    const char* call;
    Call expected;
  } cases[] = {
      {"Facebook_Manager.LogAchievedLevelEvent(3, Main, 120)",
       {"fb_mobile_level_achieved",
        {},
        {{"fb_level", "3"}, {"fb_content_type", "Main"}, {"virtual_currency", 120}}}},
      // Currency, score and time spent are not part of this event.
      {"Facebook_Manager.LogRevivePanel(4, Bonus, 50, 900, 31, Saw)",
       {"Level_End", {}, {{"fb_level", "4"}, {"fb_content_type", "Bonus"}, {"obstacle", "Saw"}}}},
      {"Facebook_Manager.LogGameOver(5, Main, -7, 1200, 45, FinWall)",
       {"Game_Over",
        {},
        {{"fb_level", "5"},
         {"fb_content_type", "Main"},
         {"virtual_currency", -7},
         {"score", 1200},
         {"time_spent", 45},
         {"obstacle", "FinWall"}}}},
  };
  LoadGame();
  for (const Case& c : cases) {
    // Removes the start-up calls before the first case and the previous event before each later
    // one.
    sdk->calls.clear();
    rf::BoundCall call;
    ASSERT_TRUE(rf::operations::Parse(c.call, call)) << c.call;
    EXPECT_TRUE(rf::operations::Invoke(call));
    EXPECT_EQ(sdk->calls, Calls{c.expected}) << c.call;
  }
}

TEST_F(FacebookManagerTest, LoggerCallsWithBadArgumentsAreRefusedByName) {
  // In order: an argument too few, a fraction for an integer, a number beyond 32 bits, text for a
  // number, and an argument too many.
  const char* bad[] = {
      "Facebook_Manager.LogAchievedLevelEvent(3, Main)",
      "Facebook_Manager.LogAchievedLevelEvent(3, Main, 12.5)",
      "Facebook_Manager.LogAchievedLevelEvent(3, Main, 99999999999)",
      "Facebook_Manager.LogGameOver(5, Main, 1, 2, x3, Wall)",
      "Facebook_Manager.LogRevivePanel(5, Main, 1, 2, 3, Wall, extra)",
  };
  LoadGame();
  sdk->calls.clear();
  for (const char* text : bad) {
    rf::BoundCall call;
    // Parsing accepts these texts; the arguments are checked against the method when the call is
    // invoked.
    ASSERT_TRUE(rf::operations::Parse(text, call)) << text;
    // The captured log keeps growing and several cases share a call name, so each case checks for
    // a rise of exactly one.
    const int before = rf::log::CountCaptured(rf::LogLevel::Error, call.name);
    rf::operations::Invoke(call);
    EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Error, call.name), before + 1) << text;
  }
  // No refused call reached the SDK, not even with part of its parameters.
  EXPECT_TRUE(sdk->calls.empty());
}

}  // namespace
}  // namespace rowfire
