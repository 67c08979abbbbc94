#pragma once
// Builds a host ready to run the game: types registered, host modules installed, scene list set.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/host.h"

namespace rowfire {

struct GameHostOptions {
  bool headless = true;
  uint64_t seed = 1;
  std::filesystem::path prefs_path;  // empty: in memory
};

std::unique_ptr<rf::Host> CreateGameHost(const GameHostOptions& options);

// Scene files by index, from data/scenes/index.json.
std::vector<std::string> SceneList();

}  // namespace rowfire
