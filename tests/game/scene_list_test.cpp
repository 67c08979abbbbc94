// The scene index: a broken scenes/index.json is reported with the file and the reason, and the
// game still starts on the shipped home and game scenes.
#include <gtest/gtest.h>

#include "common/data_dir.h"
#include "game/game_host.h"
#include "platform/core/log.h"
#include "platform/host.h"

namespace rowfire {
namespace {

TEST(SceneListTest, AMalformedIndexIsReportedAndTheShippedScenesStandIn) {
  struct Case {
    const char* text;
    const char* report;  // what the logged line holds after the file name
  };
  const Case cases[] = {
      {"[\"scenes/home.json\",", "scenes/index.json: /: "},  // a syntax error
      {"{\"scenes\": [\"scenes/home.json\"]}", "scenes/index.json: /: expected an array"},
      {"[7]", "scenes/index.json: /0: expected a scene file path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    rf::testing::DataDir data;
    data.Write("scenes/index.json", c.text);
    rf::Host fresh_log{rf::HostOptions{}};  // a new host empties the report-once log
    rf::log::StartCapture();
    const auto scenes = SceneList();
    EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Error, c.report), 1);
    rf::log::StopCapture();
    EXPECT_EQ(scenes, (std::vector<std::string>{"scenes/home.json", "scenes/game.json"}));
  }
}

TEST(SceneListTest, TheShippedIndexStartsOnTheHomeSceneWithoutAProblem) {
  rf::log::StartCapture();
  const auto scenes = SceneList();
  EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Error, "scenes/index.json"), 0);
  rf::log::StopCapture();
  ASSERT_GT(scenes.size(), size_t(kGameSceneIndex));
  EXPECT_EQ(scenes[kHomeSceneIndex], "scenes/home.json");
}

}  // namespace
}  // namespace rowfire
