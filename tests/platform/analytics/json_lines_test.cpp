// The session's local analytics file: both SDKs' lines in one file, in the order they were
// posted, integers written as JSON integers and parameters in the order given.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "common/temp_dir.h"
#include "platform/analytics/publisher_analytics.h"
#include "platform/analytics/social_analytics.h"
#include "platform/core/log.h"

namespace rf {
namespace {

using Ordered = nlohmann::ordered_json;

std::vector<Ordered> ReadLines(const std::filesystem::path& file) {
  std::vector<Ordered> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(Ordered::parse(line));
  return out;
}

TEST(JsonLinesAnalyticsTest, BothSdksAppendToOneFileInPostOrder) {
  testing::TempDir dir;
  const auto path = dir / "sub/analytics.jsonl";  // its folder does not exist yet
  {
    auto file = std::make_shared<JsonLinesFile>(path);
    JsonLinesAnalytics publisher(file);
    JsonLinesSocialAnalytics social(file);
    bool ready = false;
    social.Init([&] { ready = true; });
    EXPECT_TRUE(ready) << "the local SDK is ready at once";
    EXPECT_TRUE(social.IsInitialized());
    social.ActivateApp();
    publisher.LevelStarted(1);
    social.LogAppEvent("Game_Over", std::nullopt, {{"fb_level", "1"}, {"score", 42}});
    publisher.LevelFailed(1);
  }  // the last owner writes what is queued
  const auto lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 5u);
  const char* events[] = {"initialize", "activate_app", "level_started", "Game_Over",
                          "level_failed"};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["event"], events[i]) << i;
    EXPECT_TRUE(lines[i]["time_ms"].is_number_integer()) << i;
  }
  EXPECT_TRUE(lines[2]["level"].is_number_integer());
  EXPECT_EQ(lines[3]["sdk"], "social");
  EXPECT_EQ(lines[3]["params"].dump(), R"({"fb_level":"1","score":42})");
}

TEST(JsonLinesAnalyticsTest, EventLineKeepsTypesOrderAndOddText) {
  struct Case {
    std::optional<double> value_to_sum;
    AnalyticsParams params;
    const char* expected;
  } cases[] = {
      {std::nullopt,
       {{"virtual_currency", 120}, {"fb_level", "120"}},
       R"({"sdk":"social","event":"E","params":{"virtual_currency":120,"fb_level":"120"},"time_ms":7})"},
      {std::nullopt, {}, R"({"sdk":"social","event":"E","params":{},"time_ms":7})"},
      {2.5,
       {{"obstacle", "say \"hi\"\n"}},
       R"({"sdk":"social","event":"E","value_to_sum":2.5,"params":{"obstacle":"say \"hi\"\n"},"time_ms":7})"},
      // Text that is not UTF-8 is written replaced instead of stopping the game.
      {std::nullopt,
       {{"fb_level", std::string("a\xff")}},
       "{\"sdk\":\"social\",\"event\":\"E\",\"params\":{\"fb_level\":\"a\xef\xbf\xbd\"},"
       "\"time_ms\":7}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JsonLinesSocialAnalytics::EventLine("E", c.value_to_sum, c.params, 7), c.expected);
}

TEST(JsonLinesAnalyticsTest, AnUnwritableFileIsReportedOnceAndPlayGoesOn) {
  log::StartCapture();
  testing::TempDir dir;
  std::ofstream(dir / "blocker") << "a file where the folder should be";
  {
    auto file = std::make_shared<JsonLinesFile>(dir / "blocker/analytics.jsonl");
    JsonLinesSocialAnalytics social(file);
    social.Init(nullptr);
    social.LogAppEvent("Game_Over", std::nullopt, {});
  }  // joins the writer
  EXPECT_EQ(log::CountCaptured(LogLevel::Warning, "cannot write"), 1);
  log::StopCapture();
}

}  // namespace
}  // namespace rf
