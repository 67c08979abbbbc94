/*
 * Prepares a host for the game by registering the types, copying the caller's options and reading
 * the scene list from its index file.
 */
#include "framework/game_host.h"

#include "framework/game_types.h"
#include "platform/core/log.h"

namespace rowfire {

std::vector<std::string> SceneList() {
  std::vector<rf::reflect::Issue> issues;
  rf::reflect::Json json;
  std::vector<std::string> scenes;
  if (rf::reflect::ParseFile("scenes/index.json", json, issues) && json.is_array()) {
    // Entries that are not strings are dropped, so the scenes after one move down an index.
    for (const auto& entry : json)
      if (entry.is_string()) scenes.push_back(entry.get<std::string>());
  }
  for (const auto& issue : issues) rf::log::Error(issue.ToString());
  // The list is never empty: an unreadable or empty index still gives the main game scene.
  if (scenes.empty()) scenes.push_back("scenes/game.json");
  return scenes;
}

std::unique_ptr<rf::Host> CreateGameHost(const GameHostOptions& options) {
  RegisterGameTypes();
  rf::HostOptions host_options;
  host_options.headless = options.headless;
  host_options.seed = options.seed;
  host_options.prefs_path = options.prefs_path;
  host_options.scenes = SceneList();
  auto host = std::make_unique<rf::Host>(host_options);
  return host;
}

}  // namespace rowfire
