#pragma once
// Runs a command-line tool the way a user does, for tests of its exit codes and messages.
#include <string>

namespace rf::testing {

struct ToolRun {
  int exit_code = -1;  // -1 when the tool did not exit normally
  std::string err;     // all it wrote to stderr
  std::string out;     // all it wrote to stdout
};

// Runs `exe args` through the shell with `env` (e.g. "XDG_DATA_HOME='/tmp/x'") in front, stdin
// empty. Leak checks are off in the child: its exit code is what is tested.
ToolRun RunTool(const std::string& exe, const std::string& args, const std::string& env = "");

}  // namespace rf::testing
