// rowfire: the game. Window mode when a display exists, else headless; plus the tools that
// testers and designers use (validate, prefs).
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return rowfire::app::Main(args);
}
