#include "app/commands.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "app/help.h"
#include "app/options.h"
#include "app/storm.h"
#include "app/window.h"
#include "framework/ex_level_manager.h"
#include "framework/game_manager.h"
#include "game/game_host.h"
#include "game/run_check.h"
#include "platform/analytics/publisher_analytics.h"
#include "platform/analytics/social_analytics.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "scenario/scenario.h"

namespace rowfire::app {
namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: rowfire [--headless] [--frames N] [--seed S] [--scene FILE]\n"
               "       rowfire --screenshot FILE.png [--frames N] [--hidden] [--script FILE.json]\n"
               "       rowfire COMMAND [FLAGS]   (rowfire help: the commands and their flags)\n");
  return 2;
}

// "--shots FRAME:FILE.png,FRAME:FILE.png": pictures taken on the way, each file checked first.
bool ReadShots(const std::string& list, std::vector<std::pair<int, std::string>>& shots) {
  if (list.empty()) return true;
  for (const std::string& item : EX_LevelManager::SplitOrder(list)) {
    const size_t colon = item.find(':');
    int frame = 0;
    const char* end = item.data() + (colon == std::string::npos ? 0 : colon);
    const auto parsed = std::from_chars(item.data(), end, frame);
    if (colon == std::string::npos || parsed.ec != std::errc() || parsed.ptr != end || frame < 1) {
      std::fprintf(stderr, "rowfire: --shots takes FRAME:FILE.png,... (frame from 1), not \"%s\"\n",
                   item.c_str());
      return false;
    }
    const std::string file = item.substr(colon + 1);
    if (const std::string problem = OutputFileProblem(file); !problem.empty()) {
      std::fprintf(stderr, "rowfire: --shots %s: %s\n", file.c_str(), problem.c_str());
      return false;
    }
    shots.emplace_back(frame, file);
  }
  std::stable_sort(shots.begin(), shots.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return true;
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

void PrintLevelSummary() {
  auto* levels = EX_LevelManager::Instance();
  if (!levels) return;
  const std::string entry = levels->ChosenEntry();
  const std::string file = levels->LevelFileOf(entry);
  std::printf("level %lld (entry %d of %d of the level order: \"%s\"), level file %s, pick=%s\n",
              StageNumber(levels->currentLevelNumber), levels->ChosenIndex() + 1, levels->levelCount,
              entry.c_str(), file.empty() ? "(none)" : file.c_str(), LevelPickRule().c_str());
}

// A headless run that cannot be played to an end fails, naming why: its level, the finish road,
// or any level of the order a later run would meet. The first frame registers the finish road.
bool ReportUnplayable(rf::Host& host) {
  host.Frame();
  std::vector<std::string> problems = LevelOrderProblems();
  // A level that did not load is in the order's list already; one without a finish road is not.
  const std::string current = UnplayableReason();
  const auto* levels = EX_LevelManager::Instance();
  if (!current.empty() && (problems.empty() || !levels || current != levels->LoadProblem()))
    problems.insert(problems.begin(), current);
  for (const std::string& problem : problems)
    std::fprintf(stderr, "rowfire: %s\n", problem.c_str());
  if (!problems.empty())
    std::printf("headless run: result=error, %zu problem%s (on stderr)\n", problems.size(),
                problems.size() == 1 ? "" : "s");
  return problems.empty();
}

}  // namespace

int RunGame(const std::vector<std::string>& args) {
  Flags flags(args, {"--frames", "--seed", "--screenshot", "--scene", "--script", "--shots"},
              {"--headless", "--hidden"});
  const auto frames = flags.Int("--frames", 0, 100'000'000);
  const auto seed = flags.Int("--seed", 0, INT64_MAX);
  if (!flags.ok() || !flags.Positional().empty()) {
    std::fprintf(stderr, "rowfire: %s\n",
                 flags.ok() ? ("unexpected argument " + flags.Positional()[0]).c_str()
                            : flags.error().c_str());
    return Usage();
  }
  const bool screenshot = flags.Has("--screenshot");
  std::vector<std::pair<int, std::string>> shots;
  if (screenshot && !ReadShots(flags.Value("--shots").value_or(""), shots)) return 2;
  if (!screenshot && flags.Has("--shots")) {
    std::fprintf(stderr, "rowfire: --shots goes with --screenshot FILE.png (the last frame)\n");
    return 2;
  }
  if (screenshot) {
    const std::string file = *flags.Value("--screenshot");
    if (const std::string problem = OutputFileProblem(file); !problem.empty()) {
      std::fprintf(stderr, "rowfire: --screenshot %s: %s\n", file.c_str(), problem.c_str());
      return 2;
    }
  }
  const bool headless = !screenshot && (flags.Has("--headless") || !HasDisplay());
  // A script brings its frames, seed and preferences (the flags still win) in every mode, and
  // keeps its preferences in memory: a scripted run never changes the player's progress.
  std::shared_ptr<const Scenario> script;
  if (auto file = flags.Value("--script")) {
    script = LoadScenarioFile(*file, frames, seed);
    if (!script) return 2;
  }
  GameHostOptions options;
  options.headless = headless;
  options.seed = script && script->seed_given ? script->seed : LaunchSeed(seed);
  options.prefs_path = script ? std::filesystem::path() : rf::PrefsStore::DefaultPath();
  if (script) options.prepare = ScriptSetUp(script);
  auto host = CreateGameHost(options);
  rf::log::Info("random seed " + std::to_string(options.seed) + " (replay with --seed " +
                std::to_string(options.seed) + ")");
  // A real session reports its level events; scripted runs and tests keep theirs to themselves.
  // Both SDKs append to one local file; nothing leaves the device.
  auto analytics_file = std::make_shared<rf::JsonLinesFile>(rf::JsonLinesFile::DefaultPath());
  host->Add<rf::PublisherAnalytics>(std::make_unique<rf::JsonLinesAnalytics>(analytics_file));
  host->Add<rf::SocialAnalytics>(std::make_unique<rf::JsonLinesSocialAnalytics>(analytics_file));
  const std::optional<int> script_frames =
      script && script->frames_given ? std::optional<int>(script->frames) : std::nullopt;
  if (!headless) {
    WindowOptions window;
    window.frames = script_frames.value_or(static_cast<int>(frames.value_or(0)));
    window.fixed_step = script != nullptr;
    window.screenshot = flags.Value("--screenshot").value_or("");
    window.shots = shots;
    window.scene = flags.Value("--scene").value_or("");
    window.hidden = flags.Has("--hidden");
    // A player starts at the title; a screenshot shows the game itself.
    window.scene_index = screenshot ? kGameSceneIndex : kHomeSceneIndex;
    if (screenshot && window.frames == 0) window.frames = 120;
    return RunWindow(std::move(host), window);
  }
  const std::string scene = flags.Value("--scene").value_or("");
  if (!(scene.empty() ? host->LoadScene(kGameSceneIndex) : host->LoadSceneFile(scene))) {
    std::fprintf(stderr, "rowfire: the game scene could not be loaded\n");
    return 1;
  }
  PrintLevelSummary();
  if (!ReportUnplayable(*host)) return 1;
  const int count = script_frames.value_or(static_cast<int>(frames.value_or(600)));
  host->RunFrames(std::max(count - 1, 0));  // the check ran the first
  std::printf("headless run: %d frames, %.2f s of game time\n", count, rf::Time::GameTime());
  host->Quit();
  return 0;
}

namespace {

// The commands with their own flags; anything else is the game's flags.
const std::vector<std::pair<std::string, int (*)(const std::vector<std::string>&)>>& Tools() {
  static const std::vector<std::pair<std::string, int (*)(const std::vector<std::string>&)>> tools =
      {{"validate", Validate}, {"run", RunScript},     {"storm", Storm},    {"prefs", PrefsTool},
       {"soak", Soak},         {"autoplay", Autoplay}, {"balance", Balance}};
  return tools;
}

bool ReadsData(const std::string& command) {
  return command != "storm" && command != "prefs";
}

// A data folder that is not there would fail every load with a message about the file instead.
bool DataRootExists() {
  std::error_code ec;
  const auto& root = rf::resources::DataRoot();
  if (std::filesystem::is_directory(root, ec)) return true;
  const char* env = std::getenv("ROWFIRE_DATA");
  std::fprintf(stderr, "rowfire: the data folder %s%s is not a folder\n", root.c_str(),
               env && *env ? " (from ROWFIRE_DATA)" : "");
  return false;
}

}  // namespace

int Main(const std::vector<std::string>& args) {
  const std::string first = args.empty() ? "" : args[0];
  if (first == "help") return Help({args.begin() + 1, args.end()});
  for (const auto& [name, run] : Tools()) {
    if (first != name) continue;
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (AsksForHelp(rest)) return PrintHelp(name);
    if (ReadsData(name) && !DataRootExists()) return 1;
    return run(rest);
  }
  if (AsksForHelp(args)) return PrintHelp("");
  if (!DataRootExists()) return 1;
  return RunGame(args);
}

}  // namespace rowfire::app
