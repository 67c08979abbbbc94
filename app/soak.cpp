// rowfire soak: consecutive headless runs through the level order in one process, each with a
// replay (a scene reload) part way, sampling the resident set size after every run. A leak per
// run or per reload shows as RSS that keeps growing after the first few runs.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/commands.h"
#include "app/options.h"
#include "framework/ex_game_manager.h"
#include "framework/ex_level_manager.h"
#include "game/game_host.h"
#include "game/run_check.h"
#include "platform/core/log.h"

namespace rowfire::app {
namespace {

// The frame of each run at which the level is replayed, as the R key does.
constexpr int kReplayFrame = 120;
// Runs whose RSS counts as warm-up: caches, pools and allocator arenas fill during them.
constexpr int kWarmupRuns = 10;

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  if (!(statm >> pages >> resident)) return 0.0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

const char* Outcome(GameState state) {
  switch (state) {
    case GameState::Win:
      return "won";
    case GameState::Lose:
      return "lost";
    default:
      return "still running";
  }
}

bool RunEnded() {
  const auto* game = EX_GameManager::Instance();
  return !game || game->state == GameState::Win || game->state == GameState::Lose;
}

// Loads the game scene and presses start, as the start control does.
bool StartRun(rf::Host& host, bool reload) {
  if (reload) {
    host.ReloadActiveScene();
    host.Frame();  // the reload happens at the end of this frame
  } else if (!host.LoadScene(kGameSceneIndex)) {
    return false;
  }
  host.Frame();
  if (auto* game = EX_GameManager::Instance()) game->StartGame();
  return true;
}

struct LevelNames {
  std::string file;  // the level's data file, "no file" when it names none
  std::string pick;  // ", random past the end of the order" or empty
};

LevelNames CurrentLevel() {
  LevelNames names{"no file", ""};
  if (const auto* levels = EX_LevelManager::Instance()) {
    const std::string file = levels->LevelFileOf(levels->ChosenEntry());
    if (!file.empty()) names.file = file;
  }
  if (const std::string rule = LevelPickRule(); rule != "order") names.pick = ", pick=" + rule;
  return names;
}

}  // namespace

int Soak(const std::vector<std::string>& args) {
  Flags flags(args, {"--runs", "--frames", "--seed"}, {});
  const auto runs = flags.Int("--runs", 1, 100'000);
  const auto max_frames = flags.Int("--frames", kReplayFrame + 1, 10'000'000);
  const auto seed = flags.Int("--seed", 0, INT64_MAX);
  if (!flags.ok() || !flags.Positional().empty()) {
    std::fprintf(stderr,
                 "rowfire soak: %s\nusage: rowfire soak [--runs N] [--frames F] [--seed S]\n",
                 flags.ok() ? ("unexpected argument " + flags.Positional()[0]).c_str()
                            : flags.error().c_str());
    return 2;
  }
  const int run_count = static_cast<int>(runs.value_or(100));
  const int frame_cap = static_cast<int>(max_frames.value_or(3600));
  rf::log::SetPrintLevel(rf::LogLevel::Error);  // the game's own warnings would drown the progress
  GameHostOptions options;
  options.seed = static_cast<uint64_t>(seed.value_or(1));
  auto host = CreateGameHost(options);

  const auto started = std::chrono::steady_clock::now();
  long long frames = 0;
  int ended = 0;
  int errors = 0;
  int loads = 0;
  double first = 0, low = 1e300, high = 0, warm = 0, last = 0;
  for (int run = 0; run < run_count; ++run) {
    host->Prefs().SetInt("level", run);
    if (!StartRun(*host, /*reload=*/false)) {
      std::fprintf(stderr, "rowfire soak: the game scene could not be loaded\n");
      return 1;
    }
    ++loads;
    const LevelNames level = CurrentLevel();
    if (const std::string problem = UnplayableReason(); !problem.empty()) {
      ++errors;
      std::fprintf(stderr, "soak: run %d/%d: level %d (%s) error: %s\n", run + 1, run_count,
                   run + 1, level.file.c_str(), problem.c_str());
      continue;
    }
    int frame = 0;
    for (; frame < frame_cap && !RunEnded(); ++frame) {
      if (frame == kReplayFrame) loads += StartRun(*host, /*reload=*/true) ? 1 : 0;
      host->Frame();
    }
    frames += frame;
    const GameState state =
        EX_GameManager::Instance() ? EX_GameManager::Instance()->state : GameState::Pause;
    ended += RunEnded() ? 1 : 0;
    last = ResidentMb();
    if (run == 0) first = last;
    if (run + 1 == kWarmupRuns) warm = last;
    low = std::min(low, last);
    high = std::max(high, last);
    std::fprintf(stderr, "soak: run %d/%d: level %d (%s%s) %s after %d frames, rss %.1f MB\n",
                 run + 1, run_count, run + 1, level.file.c_str(), level.pick.c_str(),
                 Outcome(state), frame, last);
  }
  const int still_running = run_count - ended - errors;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "runs=%d ended=%d still_running=%d errors=%d frames=%lld scene_loads=%d wall_s=%.1f "
      "rss_first_mb=%.1f rss_min_mb=%.1f rss_max_mb=%.1f rss_last_mb=%.1f "
      "rss_growth_after_warmup_mb=%.1f\n",
      run_count, ended, still_running, errors, frames, loads, wall, first, low, high, last,
      run_count >= kWarmupRuns ? last - warm : 0.0);
  host->Quit();
  if (still_running > 0)
    std::fprintf(stderr,
                 "soak: %d of %d runs were still running after %d frames (neither won nor lost; "
                 "--frames raises the cap)\n",
                 still_running, run_count, frame_cap);
  if (errors > 0) {
    std::fprintf(stderr, "rowfire soak: %d of %d runs could not be played\n", errors, run_count);
    return 1;
  }
  return 0;
}

}  // namespace rowfire::app
