// rowfire run --script FILE.json [--frames N] [--seed S] [--dump OUT.json] [--store]
#include <cstdio>
#include <fstream>

#include "app/commands.h"
#include "app/options.h"
#include "framework/game_host.h"
#include "framework/scenario.h"
#include "platform/core/log.h"

namespace rowfire::app {
namespace {

bool ReadScript(const std::string& file, rf::reflect::Json& out) {
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "rowfire run: cannot read script %s\n", file.c_str());
    return false;
  }
  try {
    out = rf::reflect::Json::parse(in);
  } catch (const rf::reflect::Json::parse_error& e) {
    std::fprintf(stderr, "rowfire run: %s: not valid JSON: %s\n", file.c_str(), e.what());
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<const Scenario> LoadScenarioFile(const std::string& file) {
  rf::reflect::Json json;
  if (!ReadScript(file, json)) return nullptr;
  auto scenario = std::make_shared<Scenario>();
  std::vector<rf::reflect::Issue> issues;
  if (!Scenario::Parse(json, file, *scenario, issues)) {
    for (const auto& issue : issues) std::fprintf(stderr, "%s\n", issue.ToString().c_str());
    return nullptr;
  }
  return scenario;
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
  rf::reflect::Json json;
  if (!ReadScript(*script_file, json)) return 2;
  Scenario scenario;
  std::vector<rf::reflect::Issue> issues;
  if (!Scenario::Parse(json, *script_file, scenario, issues)) {
    for (const auto& issue : issues) std::fprintf(stderr, "%s\n", issue.ToString().c_str());
    return 2;
  }
  if (frames) scenario.frames = static_cast<int>(*frames);
  if (seed) scenario.seed = static_cast<uint64_t>(*seed);

  GameHostOptions options;
  options.seed = scenario.seed;
  // Preferences stay in memory unless asked: only --store plays into the player's own store.
  if (flags.Has("--store")) options.prefs_path = rf::PrefsStore::DefaultPath();
  auto host = CreateGameHost(options);
  ApplyScenarioPrefs(scenario.prefs, host->Prefs(), issues, *script_file);
  for (const auto& issue : issues) std::fprintf(stderr, "%s\n", issue.ToString().c_str());
  if (!issues.empty()) return 2;
  if (!host->LoadScene(kGameSceneIndex)) return 1;

  rf::reflect::Json dumps = rf::reflect::Json::array();
  RunScenario(*host, scenario, [&](int frame, const rf::reflect::Json& dump) {
    rf::reflect::Json entry = dump;
    entry["dumpFrame"] = frame;
    dumps.push_back(std::move(entry));
  });
  const auto out = flags.Value("--dump");
  if (out) {
    std::ofstream file(*out);
    if (!file) {
      std::fprintf(stderr, "rowfire run: cannot write %s\n", out->c_str());
      return 1;
    }
    file << dumps.dump(1) << '\n';
  }
  std::printf("ran %d frames, %zu dumps%s%s\n", scenario.frames, dumps.size(),
              out ? " written to " : "", out ? out->c_str() : "");
  return 0;
}

}  // namespace rowfire::app
