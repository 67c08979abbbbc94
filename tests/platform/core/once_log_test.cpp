// The report-once log: each key once per log, the host-wide log emptied by a new host.
#include "platform/core/once_log.h"

#include <gtest/gtest.h>

#include "platform/host.h"

namespace rf {
namespace {

class OnceLogTest : public ::testing::Test {
 protected:
  void SetUp() override { log::StartCapture(); }
  void TearDown() override { log::StopCapture(); }
  static int Lines(LogLevel level, std::string_view needle) {
    return log::CountCaptured(level, needle);
  }
};

TEST_F(OnceLogTest, EachKeyIsLoggedOnceAtItsLevel) {
  struct Case {
    const char* key;
    LogLevel level;
    bool logged_now;
  };
  const Case cases[] = {
      {"GateColors has no element 3", LogLevel::Error, true},
      {"GateColors has no element 3", LogLevel::Error, false},
      {"GateColors has no element 4", LogLevel::Error, true},
      {"IncrementalList has no \"Speed\"", LogLevel::Warning, true},
      {"IncrementalList has no \"Speed\"", LogLevel::Error,
       false},  // the key decides, not the level
  };
  OnceLog once;
  for (const Case& c : cases) EXPECT_EQ(once.Report(c.level, c.key, c.key), c.logged_now) << c.key;
  EXPECT_EQ(Lines(LogLevel::Error, "element 3"), 1);
  EXPECT_EQ(Lines(LogLevel::Error, "element 4"), 1);
  EXPECT_EQ(Lines(LogLevel::Warning, "Speed"), 1);
  EXPECT_EQ(Lines(LogLevel::Error, "Speed"), 0);
}

TEST_F(OnceLogTest, APlaceIsPartOfTheLineButNotOfTheKey) {
  OnceLog once;
  once.Error("Platforms on \"A\"", "_platform is not set");
  once.Error("Platforms on \"A\"", "_platform is not set");
  EXPECT_EQ(Lines(LogLevel::Error, "Platforms on \"A\": _platform is not set"), 1);
  EXPECT_TRUE(once.Said("_platform is not set"));
  OnceLog other;  // another object's log speaks for itself
  other.Error("Platforms on \"B\"", "_platform is not set");
  EXPECT_EQ(Lines(LogLevel::Error, "_platform is not set"), 2);
}

TEST_F(OnceLogTest, TheHostLogForgetsWhenAHostIsCreated) {
  {
    Host host;
    OnceLog::ForHost().Error("EX_GameManager.bulletColors is empty");
    OnceLog::ForHost().Error("EX_GameManager.bulletColors is empty");
    EXPECT_EQ(Lines(LogLevel::Error, "bulletColors"), 1);
  }
  Host next;
  OnceLog::ForHost().Error("EX_GameManager.bulletColors is empty");
  EXPECT_EQ(Lines(LogLevel::Error, "bulletColors"), 2) << "each host reports its problems anew";
}

}  // namespace
}  // namespace rf
