#include "app/commands.h"

#include <cstdio>
#include <cstdlib>

#include "app/options.h"
#include "app/storm.h"
#include "app/window.h"
#include "framework/ex_level_manager.h"
#include "framework/game_manager.h"
#include "game/game_host.h"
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
               "       rowfire run --script FILE.json [--frames N] [--seed S] [--dump OUT.json]\n"
               "       rowfire storm [G R T]\n"
               "       rowfire validate\n"
               "       rowfire prefs list | get KEY | set KEY VALUE | reset\n"
               "       rowfire soak [--runs N] [--frames F] [--seed S]\n"
               "       rowfire autoplay [--level N] [--seed S] [--policy best|random|none]\n"
               "                        [--upgrades fresh|mid|late] [--frames F] [--trace]\n"
               "       rowfire balance [--runs K] [--out DIR] [--jobs J] [--levels N,N,...]\n");
  return 2;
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
  std::printf("progress %d (stage %lld), level entry \"%s\" (index %d of %d), level file %s\n",
              levels->currentLevelNumber, StageNumber(levels->currentLevelNumber), entry.c_str(),
              levels->ChosenIndex(), levels->levelCount,
              EX_LevelManager::IsLevelNumber(entry)
                  ? rf::resources::AssetDataPath(levels->LevelsUrl() + entry).c_str()
                  : "(none)");
}

}  // namespace

int RunGame(const std::vector<std::string>& args) {
  Flags flags(args, {"--frames", "--seed", "--screenshot", "--scene", "--script"},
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
  const int count = script_frames.value_or(static_cast<int>(frames.value_or(600)));
  host->RunFrames(count);
  std::printf("headless run: %d frames, %.2f s of game time\n", count, rf::Time::GameTime());
  host->Quit();
  return 0;
}

int Main(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "validate") return Validate({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "run") return RunScript({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "storm") return Storm({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "prefs") return PrefsTool({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "soak") return Soak({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "autoplay") return Autoplay({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "balance") return Balance({args.begin() + 1, args.end()});
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) return Usage(), 0;
  return RunGame(args);
}

}  // namespace rowfire::app
