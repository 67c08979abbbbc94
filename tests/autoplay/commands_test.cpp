// The autoplay and balance commands refuse bad flags with the flag and the reason, before any
// run starts.
#include <gtest/gtest.h>

#include <string>

#include "common/run_tool.h"
#include "common/temp_dir.h"

namespace {

rf::testing::ToolRun RunRowfire(const std::string& args) {
  return rf::testing::RunTool(ROWFIRE_EXE, args);
}

TEST(AutoplayCommandsTest, BadFlagsAreRefusedWithTheFlagNamed) {
  struct Case {
    const char* args;
    const char* names;  // the message must hold this
  } cases[] = {
      {"autoplay --policy fast", "--policy"}, {"autoplay --upgrades all", "--upgrades"},
      {"autoplay --level 0", "--level"},      {"autoplay --seed -3", "--seed"},
      {"autoplay --frames", "--frames"},      {"autoplay extra", "extra"},
      {"balance --runs 0", "--runs"},         {"balance --jobs many", "--jobs"},
      {"balance --levels 1,42", "42"},
  };
  for (const Case& c : cases) {
    const rf::testing::ToolRun run = RunRowfire(c.args);
    EXPECT_EQ(run.exit_code, 2) << c.args;
    EXPECT_NE(run.err.find(c.names), std::string::npos) << c.args << ": " << run.err;
    EXPECT_NE(run.err.find("usage:"), std::string::npos) << c.args;
  }
}

// The summary of a headless run counts the stage from 1: the largest stored progress number is
// stage 2^31, not a signed overflow.
TEST(GameCommandsTest, HeadlessRunAtTheLargestProgressNumberPrintsItsStage) {
  rf::testing::TempDir home;
  const std::string env = "XDG_DATA_HOME='" + home.path().string() + "'";
  ASSERT_EQ(rf::testing::RunTool(ROWFIRE_EXE, "prefs set level 2147483647", env).exit_code, 0);
  const rf::testing::ToolRun run = rf::testing::RunTool(ROWFIRE_EXE, "--headless --frames 2", env);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("progress 2147483647 (stage 2147483648)"), std::string::npos) << run.out;
}

}  // namespace
