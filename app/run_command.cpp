// rowfire run --script FILE.json [--frames N] [--seed S] [--dump OUT.json] [--store]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/commands.h"
#include "app/options.h"
#include "game/game_host.h"
#include "platform/core/log.h"
#include "platform/reflect/template_library.h"
#include "scenario/scenario.h"

namespace rowfire::app {
namespace {

bool ReadScript(const std::string& file, rf::reflect::Json& out) {
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  // Only a plain file: a FIFO would block the run, a folder would read as nothing.
  if (!std::filesystem::is_regular_file(file, ec) || !in) {
    std::fprintf(stderr, "rowfire: cannot read script %s\n", file.c_str());
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<rf::reflect::Issue> issues;
  if (rf::reflect::ParseText(text.str(), file, out, issues)) return true;
  for (const auto& issue : issues) std::fprintf(stderr, "%s\n", issue.ToString().c_str());
  return false;
}

}  // namespace

std::shared_ptr<Scenario> LoadScenarioFile(const std::string& file, std::optional<int64_t> frames,
                                           std::optional<int64_t> seed) {
  RegisterAllTypes();  // calls are checked against the operations the game registers
  rf::reflect::Json json;
  if (!ReadScript(file, json)) return nullptr;
  auto scenario = std::make_shared<Scenario>();
  std::vector<rf::reflect::Issue> issues;
  bool ok = Scenario::Parse(json, file, *scenario, issues);
  // --frames may cut a script short on purpose (a screenshot part way through a run): the events
  // after it are dropped, not refused. The script's own "frames" were checked when it was read.
  if (ok && frames) {
    scenario->frames = static_cast<int>(*frames);
    scenario->frames_given = true;
  }
  if (seed) {
    scenario->seed = static_cast<uint64_t>(*seed);
    scenario->seed_given = true;
  }
  for (const auto& issue : issues) std::fprintf(stderr, "%s\n", issue.ToString().c_str());
  return ok ? scenario : nullptr;
}

int RunScript(const std::vector<std::string>& args) {
  Flags flags(args, {"--script", "--frames", "--seed", "--dump"}, {"--store"});
  const auto frames = flags.Int("--frames", 0, 100'000'000);
  const auto seed = flags.Int("--seed", 0, INT64_MAX);
  const auto script_file = flags.Value("--script");
  if (!flags.ok() || !script_file || !flags.Positional().empty()) {
    std::fprintf(stderr,
                 "rowfire run: %s\nusage: rowfire run --script FILE.json [--frames N] "
                 "[--seed S] [--dump OUT.json] [--store]\n",
                 flags.ok() ? "needs --script FILE.json" : flags.error().c_str());
    return 2;
  }
  const auto out = flags.Value("--dump");
  if (out) {
    if (const std::string problem = OutputFileProblem(*out); !problem.empty()) {
      std::fprintf(stderr, "rowfire run: --dump %s: %s\n", out->c_str(), problem.c_str());
      return 2;
    }
  }
  std::shared_ptr<const Scenario> scenario = LoadScenarioFile(*script_file, frames, seed);
  if (!scenario) return 2;

  GameHostOptions options;
  options.seed = scenario->seed;
  options.prepare = ScriptSetUp(scenario);
  // Preferences stay in memory unless asked: only --store plays into the player's own store.
  if (flags.Has("--store")) options.prefs_path = rf::PrefsStore::DefaultPath();
  auto host = CreateGameHost(options);
  if (!host->LoadScene(kGameSceneIndex)) {
    std::fprintf(stderr, "rowfire run: the game scene could not be loaded\n");
    return 1;
  }

  rf::reflect::Json dumps = rf::reflect::Json::array();
  RunScenario(*host, *scenario, [&](int frame, const rf::reflect::Json& dump) {
    rf::reflect::Json entry = dump;
    entry["dumpFrame"] = frame;
    dumps.push_back(std::move(entry));
  });
  if (out) {
    std::ofstream file(*out);
    if (!file) {
      std::fprintf(stderr, "rowfire run: cannot write %s\n", out->c_str());
      return 1;
    }
    file << dumps.dump(1) << '\n';
  }
  if (out)
    std::printf("ran %d frames, %zu dumps written to %s\n", scenario->frames, dumps.size(),
                out->c_str());
  else
    std::printf("ran %d frames, no dumps written (--dump OUT.json writes them)\n",
                scenario->frames);
  return 0;
}

}  // namespace rowfire::app
