// The autoplay and balance commands refuse bad flags with the flag and the reason, before any
// run starts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "common/temp_dir.h"

namespace {

struct ToolRun {
  int exit_code = -1;
  std::string err;
};

ToolRun RunRowfire(const std::string& args) {
  rf::testing::TempDir dir;
  const auto err_file = dir / "tool.err";
  const std::string command = "env ASAN_OPTIONS=detect_leaks=0 '" ROWFIRE_EXE "' " + args + " 2>'" +
                              err_file.string() + "' >/dev/null </dev/null";
  const int status = std::system(command.c_str());
  ToolRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(err_file);
  run.err.assign(std::istreambuf_iterator<char>(in), {});
  return run;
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
    const ToolRun run = RunRowfire(c.args);
    EXPECT_EQ(run.exit_code, 2) << c.args;
    EXPECT_NE(run.err.find(c.names), std::string::npos) << c.args << ": " << run.err;
    EXPECT_NE(run.err.find("usage:"), std::string::npos) << c.args;
  }
}

}  // namespace
