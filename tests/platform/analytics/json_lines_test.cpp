// The session's local analytics file: both SDKs' lines in one file, in the order they were
// posted, integers written as JSON integers and parameters in the order given.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "common/small_disk.h"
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

// What is at the path instead of a file: nothing waits on it (an ordinary open of a FIFO waits for
// a reader for good), nothing is swallowed unsaid, and the session goes on.
TEST(JsonLinesAnalyticsTest, AFifoOrADeviceAtThePathIsRefusedOnceWithoutWaiting) {
  struct Case {
    const char* name;
    void (*make)(const std::filesystem::path& file);
    const char* reason;
  } cases[] = {
      {"a FIFO", [](const std::filesystem::path& f) { mkfifo(f.c_str(), 0600); }, "it is a FIFO"},
      {"a link to /dev/full",
       [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/full", f); },
       "it is a character device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log::StartCapture();
    testing::TempDir dir;
    c.make(dir / "analytics.jsonl");
    {
      auto file = std::make_shared<JsonLinesFile>(dir / "analytics.jsonl");
      JsonLinesAnalytics publisher(file);
      publisher.LevelStarted(1);
    }  // joins the writer, which must not hang
    {
      auto file = std::make_shared<JsonLinesFile>(dir / "analytics.jsonl");
      JsonLinesAnalytics publisher(file);
      publisher.LevelFailed(1);
      publisher.LevelStarted(1);
    }
    EXPECT_EQ(log::CountCaptured(LogLevel::Warning, c.reason), 2) << "once per session";
    EXPECT_EQ(log::CountCaptured(LogLevel::Warning, "dropped"), 2);
    log::StopCapture();
  }
}

// A launch killed mid-line left a line without its end: the next launch's first event starts a
// line of its own.
TEST(JsonLinesAnalyticsTest, ALineLeftUnendedIsEndedBeforeTheNextEvent) {
  testing::TempDir dir;
  std::ofstream(dir / "analytics.jsonl") << "{\"event\":\"level_started\",\"lev";
  {
    auto file = std::make_shared<JsonLinesFile>(dir / "analytics.jsonl");
    JsonLinesAnalytics(file).LevelCompleted(2);
  }
  std::ifstream in(dir / "analytics.jsonl");
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, "{\"event\":\"level_started\",\"lev");
  EXPECT_EQ(Ordered::parse(second)["event"], "level_completed");
}

// A full disk cuts a batch short; what was written of it is taken back, so no partial line is
// left for the next event to glue onto, and the loss is logged.
TEST(JsonLinesAnalyticsTest, AFullDiskLeavesOnlyWholeLinesAndSaysSo) {
  testing::SmallDisk disk(64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small filesystem takes root";
  log::StartCapture();
  const auto path = disk / "analytics.jsonl";
  // Whole lines up to 30 bytes short of a page, so the next line fits the page only in part.
  constexpr size_t kWritten = 4096 - 30;
  std::ofstream(path) << "\"" << std::string(kWritten - 3, 'x') << "\"\n";
  disk.Fill();
  {
    auto file = std::make_shared<JsonLinesFile>(path);
    JsonLinesAnalytics(file).LevelStarted(7);
  }
  EXPECT_EQ(std::filesystem::file_size(path), kWritten) << "the cut line was taken back";
  EXPECT_EQ(log::CountCaptured(LogLevel::Warning, "No space left on device"), 1);
  disk.Free();
  {
    auto file = std::make_shared<JsonLinesFile>(path);
    JsonLinesAnalytics(file).LevelStarted(8);
  }
  const auto lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["level"], 8);
  log::StopCapture();
}

}  // namespace
}  // namespace rf
