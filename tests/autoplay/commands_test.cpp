// The autoplay and balance commands refuse bad flags with the flag and the reason, before any
// run starts.
#include <gtest/gtest.h>

#include <string>

#include "common/run_tool.h"
#include "common/temp_dir.h"

namespace {

// Runs the built program as a child process and judges it by exit code and output streams alone.
// Refused arguments give exit code 2 with the message on stderr, a missing data folder gives 1,
// and help gives 0 on stdout. RunRowfire sets no environment; tests that need their own data or
// home folder call RunTool directly.
rf::testing::ToolRun RunRowfire(const std::string& args) {
  return rf::testing::RunTool(ROWFIRE_EXE, args);
}

TEST(AutoplayCommandsTest, BadFlagsAreRefusedWithTheFlagNamed) {
  // The rows cover unknown words, numbers out of range, a flag without its value, a stray
  // argument, and lists with one bad item, where the message must name that item.
  struct Case {
    const char* args;
    const char* names;  // the message must hold this
  } cases[] = {
      {"autoplay --policy fast", "--policy"}, {"autoplay --upgrades all", "--upgrades"},
      {"autoplay --level 0", "--level"},      {"autoplay --seed -3", "--seed"},
      {"autoplay --frames", "--frames"},      {"autoplay extra", "extra"},
      {"balance --runs 0", "--runs"},         {"balance --jobs many", "--jobs"},
      {"balance --levels 1,400", "400"},      {"balance --levels 2,x", "\"x\""},
  };
  for (const Case& c : cases) {
    const rf::testing::ToolRun run = RunRowfire(c.args);
    EXPECT_EQ(run.exit_code, 2) << c.args;
    EXPECT_NE(run.err.find(c.names), std::string::npos) << c.args << ": " << run.err;
    EXPECT_NE(run.err.find("usage:"), std::string::npos) << c.args;
  }
}

TEST(AutoplayCommandsTest, EveryCommandHasHelpOnStdout) {
  for (const char* args :
       {"help", "help autoplay", "autoplay --help", "run --help", "soak --help", "storm --help",
        "balance -h", "prefs --help", "validate --help", "--help", "help help"}) {
    const rf::testing::ToolRun run = RunRowfire(args);
    EXPECT_EQ(run.exit_code, 0) << args << ": " << run.err;
    EXPECT_NE(run.out.find("usage:"), std::string::npos) << args;
    // Help that was asked for is normal output, so nothing may go to stderr.
    EXPECT_EQ(run.err, "") << args;
  }
  const rf::testing::ToolRun flags = RunRowfire("autoplay --help");
  for (const char* part : {"--level N", "(default: 1)", "example: rowfire autoplay", "progress"})
    EXPECT_NE(flags.out.find(part), std::string::npos) << part << "\n" << flags.out;
  const rf::testing::ToolRun unknown = RunRowfire("help nope");
  EXPECT_EQ(unknown.exit_code, 2);
  // The word balance was not typed, so finding it shows that the message offers known commands.
  EXPECT_NE(unknown.err.find("balance"), std::string::npos) << unknown.err;
}

TEST(AutoplayCommandsTest, OutputPathsAreCheckedBeforeTheWork) {
  // The names differ from the arguments where the program builds the path itself: for a baseline
  // folder the message gives the balance.csv inside it. In the last row the first picture path is
  // usable, so the one in the shots list has to be checked as well.
  struct Case {
    const char* args;
    const char* names;
  } cases[] = {
      {"balance --out /proc/nope", "/proc/nope"},
      {"balance --baseline /nonexistent", "/nonexistent/balance.csv"},
      {"run --script tools/shots/run.json --dump /nonexistent/x.json", "/nonexistent"},
      {"--screenshot /nonexistent/x.png --frames 1", "/nonexistent"},
      {"--screenshot /tmp/x.png --shots 5:/nonexistent/y.png", "/nonexistent"},
  };
  for (const Case& c : cases) {
    const rf::testing::ToolRun run = RunRowfire(c.args);
    EXPECT_EQ(run.exit_code, 2) << c.args << ": " << run.err;
    EXPECT_NE(run.err.find(c.names), std::string::npos) << c.args << ": " << run.err;
    // This is the start of a progress line, so its absence shows that the refusal came before any
    // run was reported.
    EXPECT_EQ(run.err.find("balance: 1/"), std::string::npos) << "runs started: " << c.args;
  }
  // The arguments are fine here and only the environment is wrong, hence exit code 1 instead of 2.
  // The message also has to say where the path came from.
  const rf::testing::ToolRun no_data =
      rf::testing::RunTool(ROWFIRE_EXE, "autoplay", "ROWFIRE_DATA=/nonexistent");
  EXPECT_EQ(no_data.exit_code, 1);
  EXPECT_NE(no_data.err.find("/nonexistent (from ROWFIRE_DATA)"), std::string::npos) << no_data.err;
}

// The summary of a headless run counts the stage from 1: the largest stored progress number is
// stage 2^31, not a signed overflow.
TEST(GameCommandsTest, HeadlessRunAtTheLargestProgressNumberPrintsItsStage) {
  // A home folder of its own keeps the huge number out of the user's stored progress and carries
  // it from the first call to the second.
  rf::testing::TempDir home;
  const std::string env = "XDG_DATA_HOME='" + home.path().string() + "'";
  // The value is 2^31 - 1, the largest a signed 32-bit integer holds. The assertion is fatal
  // because without the stored value the run below would not reach the edge.
  ASSERT_EQ(rf::testing::RunTool(ROWFIRE_EXE, "prefs set level 2147483647", env).exit_code, 0);
  const rf::testing::ToolRun run = rf::testing::RunTool(ROWFIRE_EXE, "--headless --frames 2", env);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("level 2147483648 (entry"), std::string::npos) << run.out;
}

}  // namespace
