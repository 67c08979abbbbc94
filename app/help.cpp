/*
 * Prints the command-line help from one static table with a row per command, the game itself being
 * the row with an empty name. Help serves `rowfire help`: without arguments it lists the table,
 * with one known name it hands over to PrintHelp, and otherwise it names the commands on stderr
 * and returns 2. AsksForHelp lets a dispatcher spot a help request among a command's own arguments
 * and call PrintHelp directly. The texts are written by hand and not derived from the flag
 * parsers, so a flag or default changed in a command has to be changed here too.
 */
#include "app/help.h"

#include <algorithm>
#include <cstdio>

namespace rowfire::app {
namespace {

// One line of a command's flag block. The pointers refer to string literals and must not be null,
// because PrintHelp reads the first character of `fallback` to decide whether to print a default.
struct FlagHelp {
  // Printed as it stands, with the placeholder of its value. The storm and prefs rows put
  // positional arguments and subcommands here instead.
  const char* flag;
  const char* meaning;
  const char* fallback;  // the default; "" for a switch that is off unless given
};

// The table fills this by position, so the order of the fields must match the order of the texts
// in each row. Swapping two of the string fields would still compile and print them in the wrong
// places.
struct CommandHelp {
  const char* name;  // "" for the game itself
  const char* usage;
  const char* summary;
  // May be empty, as for validate; PrintHelp then leaves the block out.
  std::vector<FlagHelp> flags;
  const char* example;
};

// What a level number means, in every command that takes or prints one.
constexpr const char* kLevelNumbers =
    "Level numbers are progress numbers, from 1: level N is the N-th level a player meets, the "
    "N-th entry of the level order (the \"levels\" preference, e.g. \"1,2,3\"), whichever file "
    "that entry names (levels/Level_<entry>.json). Past the end of the order the game picks a "
    "random entry of it from the run's seed; tools then print pick=random_past_end_of_<count>.";

// Built on the first call and kept until the program ends, so the pointers Find returns stay good.
// The rows appear in both command lists in the order given here. Defaults repeat values held in
// the commands: the "3" and "4" of balance, for example, are the value_or(3) and value_or(4) of
// its --runs and --jobs.
const std::vector<CommandHelp>& Commands() {
  static const std::vector<CommandHelp> commands = {
      {"",
       "rowfire [--headless] [--frames N] [--seed S] [--scene FILE] "
       "[--screenshot FILE.png [--shots F:FILE.png,...] [--hidden] [--script FILE.json]]",
       "Plays the game in a window when a display exists (from the title screen), else runs the "
       "game scene headless and prints the level it loaded. A headless run whose level, scene "
       "or any level of the order cannot be loaded exits 1 naming it.",
       {{"--headless", "run without a window even when a display exists", ""},
        {"--frames N", "frames to run (1/60 s each); 0 in a window: until it is closed",
         "600 headless, 120 with --screenshot, 0 in a window"},
        {"--seed S", "the random seed", "from the clock (logged)"},
        {"--scene FILE", "a scene file of data/ to play instead of the game scene", "the game"},
        {"--screenshot FILE.png",
         "render the frames (works under xvfb-run) and write the last one; the folder is checked "
         "before the run",
         "none"},
        {"--shots F:FILE,...",
         "with --screenshot: more pictures on the way, frame F of the run into FILE", "none"},
        {"--script FILE.json", "a scenario script driving the input (see `rowfire help run`)",
         "none"},
        {"--hidden", "with --screenshot: no visible window", ""}},
       "rowfire --headless --frames 300 --seed 7"},
      {"run",
       "rowfire run --script FILE.json [--frames N] [--seed S] [--dump OUT.json] [--store]",
       "Plays a scripted headless run of the game scene (preferences in memory) and, with "
       "--dump, writes the live scene at the script's dump frames and the last frame as JSON.",
       {{"--script FILE.json", "the scenario script (required)", "none"},
        {"--frames N", "frames to run; cuts the script short", "the script's \"frames\""},
        {"--seed S", "the random seed", "the script's \"seed\", else 1"},
        {"--dump OUT.json",
         "where the dumps go; checked before the run. Without it none is written", "no dumps"},
        {"--store", "play into the player's preference store instead of one in memory", ""}},
       "rowfire run --script tools/scenarios/two_levels_with_purchase.json --dump /tmp/dump.json"},
      {"autoplay",
       "rowfire autoplay [--level N] [--seed S] [--policy best|random|none] "
       "[--upgrades fresh|mid|late] [--frames F] [--trace]",
       "The autopilot plays one level headless and prints one line: level= level_file= pick= "
       "policy= upgrades= seed= result=won|lost|timeout|error ... A level or scene that cannot "
       "be loaded, or a level without a finish road, gives result=error with reason=\"...\" and "
       "exit 1.",
       {{"--level N", "the level number (progress, from 1; see below)", "1"},
        {"--seed S", "the random seed", "1"},
        {"--policy P",
         "none never steers, random heads for a random x every 0.8 to 2.5 s, best heads for the "
         "best gate of each row",
         "best"},
        {"--upgrades U", "fresh none bought, mid a few sessions' worth, late many", "fresh"},
        {"--frames F", "frame cap; a run still going then is a timeout", "9000"},
        {"--trace", "the row's state every second on stderr", ""}},
       "rowfire autoplay --level 3 --policy random --seed 4"},
      {"balance",
       "rowfire balance [--runs K] [--out DIR] [--jobs J] [--levels N,N,...] [--baseline DIR]",
       "The balancing report: the autopilot over every level of the order x upgrade states x "
       "policies x K seeds; writes DIR/balance.csv, DIR/index.html (plots with the spread over "
       "the seeds, the commit, date and command line) and prints the table. Runs that cannot be "
       "played are counted apart, left out of the figures, and make the exit status 1.",
       {{"--runs K", "seeds per level, upgrade state and policy", "3"},
        {"--out DIR", "the report folder; checked before any run", "balance"},
        {"--jobs J", "runs at a time, one process each", "4"},
        {"--levels N,N", "level numbers (positions in the order, from 1) to play",
         "the first place of every level of the order"},
        {"--baseline DIR",
         "an earlier report's folder: its means beside today's, differences marked", "none"}},
       "rowfire balance --runs 2 --levels 1,2 --out /tmp/today --baseline balance"},
      {"soak",
       "rowfire soak [--runs N] [--frames F] [--seed S]",
       "N consecutive headless runs through the level order in one process, each replayed by a "
       "scene reload at frame 120 and ended by a win, a loss or F frames; progress and RSS per "
       "run on stderr, the figures on stdout. Runs still going after F frames are counted "
       "(still_running=); a run whose level cannot be played is an error and the exit status 1.",
       {{"--runs N", "runs; run i plays level number i (from 1) of the order", "100"},
        {"--frames F", "frames per run at most", "3600"},
        {"--seed S", "the random seed", "1"}},
       "rowfire soak --runs 20 --frames 6000"},
      {"storm",
       "rowfire storm [G R T]",
       "The bullet-storm workload: G shooters firing R shots a second into T trigger targets "
       "for 3600 physics steps; prints steps= fired= hits= max_live= wall_s= us_per_step=.",
       {{"G", "shooters", "12"}, {"R", "shots a second each", "20"}, {"T", "targets", "60"}},
       "rowfire storm 24 20 120"},
      {"validate",
       "rowfire validate",
       "Loads every data file (scenes, templates, levels) and holds it to what the game assumes "
       "of it; prints every problem with file, JSON path and reason; exit 1 on any.",
       {},
       "ROWFIRE_DATA=/tmp/mydata rowfire validate"},
      {"prefs",
       "rowfire prefs list | get KEY | set KEY VALUE | reset",
       "Reads and writes the player's preference store ($XDG_DATA_HOME/rowfire/prefs.db), typed "
       "by the game's key table; a value the game cannot read is refused (exit 2), a write that "
       "reached no file exits 1.",
       {{"list", "every stored key, its type and value", ""},
        {"get KEY", "one value", ""},
        {"set KEY VALUE", "store a value (\"levels\" is the level order, \"level\" the progress)",
         ""},
        {"reset", "delete every stored value", ""}},
       "rowfire prefs set levels 1,2,3"},
      {"help",
       "rowfire help [COMMAND]",
       "Lists the commands, or prints one command's help; `rowfire COMMAND --help` does the same.",
       {},
       "rowfire help autoplay"},
  };
  return commands;
}

// Exact, case-sensitive match; null when no row has the name. An empty name is a valid key and
// finds the game's row, so a caller that takes names from the user has to rule it out first.
const CommandHelp* Find(const std::string& name) {
  for (const CommandHelp& c : Commands())
    if (name == c.name) return &c;
  return nullptr;
}

// Chooses the pages that end with the paragraph on level numbers; the empty name stands for the
// game. The names are repeated from the table, so a renamed command would lose the paragraph
// without any error.
bool TakesLevelNumbers(const std::string& name) {
  return name == "autoplay" || name == "balance" || name == "soak" || name.empty();
}

void PrintCommandList() {
  std::printf("usage: rowfire [COMMAND] [FLAGS]   (`rowfire help COMMAND` for one command)\n\n");
  // The game's row has no name to show, so it is listed as "(none)". Names are padded to nine
  // columns, one more than the longest ones, such as "autoplay"; a longer name would push its
  // usage text out of line.
  for (const CommandHelp& c : Commands())
    std::printf("  %-9s %s\n", *c.name ? c.name : "(none)", c.usage);
  std::printf("\n%s\n", kLevelNumbers);
  std::printf("\nROWFIRE_DATA points every command at another data folder.\n");
}

}  // namespace

// Finds the request at any position, so `rowfire autoplay --level 3 --help` counts. Main asks this
// before it checks the data folder or runs the command, so help works without a data folder and
// with flags the command would refuse.
bool AsksForHelp(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(),
                     [](const std::string& a) { return a == "--help" || a == "-h"; });
}

// An empty `command` prints the game's page, which is how `rowfire --help` gets it. An unknown
// name returns 2 and prints nothing: Help looks the name up beforehand, and Main passes names from
// its own list of tools, so a tool added there needs a row in the table as well.
int PrintHelp(const std::string& command) {
  const CommandHelp* c = Find(command);
  if (!c) return 2;
  std::printf("usage: %s\n\n%s\n", c->usage, c->summary);
  if (!c->flags.empty()) std::printf("\n");
  for (const FlagHelp& f : c->flags) {
    // The width of 22 holds the longest flag text, "--screenshot FILE.png" with 21 characters. A
    // longer one is not cut, but its meaning starts further right than the others.
    std::printf("  %-22s %s", f.flag, f.meaning);
    // Switches have an empty fallback and get no default: --headless ends after its meaning, while
    // the --jobs line of balance ends in "(default: 4)".
    if (*f.fallback) std::printf(" (default: %s)", f.fallback);
    std::printf("\n");
  }
  if (TakesLevelNumbers(command)) std::printf("\n%s\n", kLevelNumbers);
  std::printf("\nexample: %s\n", c->example);
  return 0;
}

int Help(const std::vector<std::string>& args) {
  // Asking for the list is a normal request, so it goes to stdout with status 0. Returning here
  // also guarantees that args[0] exists below.
  if (args.empty()) {
    PrintCommandList();
    return 0;
  }
  // The test for an empty name keeps `rowfire help ""` from matching the game's row; it is refused
  // like an unknown command.
  if (args.size() == 1 && !args[0].empty() && Find(args[0])) return PrintHelp(args[0]);
  std::fprintf(stderr, "rowfire help: no command \"%s\"; the commands:", args[0].c_str());
  // Skips the game's row, which has no name a user could type after `help`.
  for (const CommandHelp& c : Commands())
    if (*c.name) std::fprintf(stderr, " %s", c.name);
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace rowfire::app
