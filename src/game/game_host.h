#pragma once
// Builds a host ready to run the game: types registered, host modules installed, scene list set.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/host.h"

namespace rf {
class Display;
}

namespace rowfire {

struct GameHostOptions {
  rf::Display* display = nullptr;  // a window to draw into; null: headless
  bool headless = true;
  uint64_t seed = 1;
  std::filesystem::path prefs_path;  // empty: in memory
  // Runs on the new host once its preference rules are set, before any other module is added: a
  // script's preferences and its input go here (ScriptSetUp), ahead of every other input module
  // so the overlay sees its pointer in the same frame, window or not.
  std::function<void(rf::Host&)> prepare;
};

std::unique_ptr<rf::Host> CreateGameHost(const GameHostOptions& options);

// Registers the component types of the host modules and of the game, and wires the hooks
// between the game folders (idempotent).
void RegisterAllTypes();

// Scene files by index, from data/scenes/index.json: the home scene first, then the game, then
// the runner test. Problems of the index are logged; without a usable entry the shipped home
// and game scenes stand in.
std::vector<std::string> SceneList();
inline constexpr int kHomeSceneIndex = 0;
inline constexpr int kGameSceneIndex = 1;

}  // namespace rowfire
