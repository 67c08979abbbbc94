#pragma once
// The help of every command: what it does, each flag with its meaning and default, an example.
#include <string>
#include <vector>

namespace rowfire::app {

// True when the arguments ask for help ("--help" or "-h" anywhere).
bool AsksForHelp(const std::vector<std::string>& args);
// `rowfire help [COMMAND]`: the list of commands, or one command's help, on stdout. 0, or 2
// with the known commands on stderr for a command there is none of.
int Help(const std::vector<std::string>& args);
// One command's help on stdout ("" is the game itself); 0.
int PrintHelp(const std::string& command);

}  // namespace rowfire::app
