// The report-once log: each key once per log, the host-wide log emptied by a new host.
#include "platform/core/once_log.h"

#include <gtest/gtest.h>

#include "platform/host.h"

namespace rf {
namespace {

// Reports the same problems several times and counts the captured log lines. A OnceLog remembers
// the keys it has seen: the first report of a key writes a line, later ones do nothing. Local logs
// test that rule and the way place and message form the key, while ForHost() reaches the shared
// log that a new host empties. Capture runs from SetUp to TearDown, so counts add up over a whole
// test, even across two hosts.
class OnceLogTest : public ::testing::Test {
 protected:
  void SetUp() override { log::StartCapture(); }
  void TearDown() override { log::StopCapture(); }
  static int Lines(LogLevel level, std::string_view needle) {
    return log::CountCaptured(level, needle);
  }
};

TEST_F(OnceLogTest, EachKeyIsLoggedOnceAtItsLevel) {
  // The cases run in order against one log, so logged_now depends on the rows before it.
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
  // The key doubles as the message, which lets the line counts below search for parts of it.
  // Report returns whether it wrote a line.
  for (const Case& c : cases) EXPECT_EQ(once.Report(c.level, c.key, c.key), c.logged_now) << c.key;
  EXPECT_EQ(Lines(LogLevel::Error, "element 3"), 1);
  EXPECT_EQ(Lines(LogLevel::Error, "element 4"), 1);
  EXPECT_EQ(Lines(LogLevel::Warning, "Speed"), 1);
  // The last row asked for an error, but its key had already been used by the warning.
  EXPECT_EQ(Lines(LogLevel::Error, "Speed"), 0);
}

TEST_F(OnceLogTest, APlaceIsPartOfTheLineAndOfTheKey) {
  // One host-wide log speaks for every object: two nodes with the same problem are two lines.
  OnceLog once;
  // Place and message are joined as "place: message", and that whole text is what has to repeat to
  // be dropped.
  once.Error("Platforms on \"A\"", "_platform is not set");
  once.Error("Platforms on \"A\"", "_platform is not set");
  once.Error("Platforms on \"B\"", "_platform is not set");
  // InPreference only builds the place, here preference "EndCounter", and leaves the logging to
  // the call around it.
  once.Warning(InPreference("EndCounter"), "holds -1; using 10");
  once.Warning(InPreference("EndCounter"), "holds -1; using 10");
  EXPECT_EQ(Lines(LogLevel::Error, "Platforms on \"A\": _platform is not set"), 1);
  EXPECT_EQ(Lines(LogLevel::Error, "Platforms on \"B\": _platform is not set"), 1);
  EXPECT_EQ(Lines(LogLevel::Warning, "preference \"EndCounter\": holds -1; using 10"), 1);
  EXPECT_EQ(OnNode("Gate", "Gate (1)"), "Gate on \"Gate (1)\"");
}

TEST_F(OnceLogTest, TheHostLogForgetsWhenAHostIsCreated) {
  {
    // The first host stays alive for both reports, so the second one is dropped. The scope ends it
    // before the next host is created.
    Host host;
    OnceLog::ForHost().Error("EX_GameManager.bulletColors is empty");
    OnceLog::ForHost().Error("EX_GameManager.bulletColors is empty");
    EXPECT_EQ(Lines(LogLevel::Error, "bulletColors"), 1);
  }
  Host next;
  OnceLog::ForHost().Error("EX_GameManager.bulletColors is empty");
  // One line from each host. The capture was never restarted, so the first is still counted.
  EXPECT_EQ(Lines(LogLevel::Error, "bulletColors"), 2) << "each host reports its problems anew";
}

}  // namespace
}  // namespace rf
