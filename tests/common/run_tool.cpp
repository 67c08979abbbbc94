/*
 * Runs a tool through the shell with its output sent to two files, then reads both back before the
 * temporary folder goes away.
 */
#include "common/run_tool.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "common/temp_dir.h"

namespace rf::testing {

ToolRun RunTool(const std::string& exe, const std::string& args, const std::string& env) {
  TempDir dir;
  const auto err_file = dir / "tool.err";
  const auto out_file = dir / "tool.out";
  // The path of the tool is quoted, but env and args are left to the shell, so callers must quote
  // values with spaces themselves.
  const std::string command = "env ASAN_OPTIONS=detect_leaks=0 " + env + " '" + exe + "' " + args +
                              " 2>'" + err_file.string() + "' >'" + out_file.string() +
                              "' </dev/null";
  const int status = std::system(command.c_str());
  ToolRun run;
  // WEXITSTATUS has a meaning only when WIFEXITED holds.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto read = [](const std::filesystem::path& file) {
    // A file that can't be opened reads as an empty string.
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  run.err = read(err_file);
  run.out = read(out_file);
  return run;
}

}  // namespace rf::testing
