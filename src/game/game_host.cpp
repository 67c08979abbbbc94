#include "game/game_host.h"

#include "framework/dp_manager.h"
#include "game/game_hooks.h"
#include "game/game_types.h"
#include "platform/core/log.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/reflect/template_library.h"
#include "platform/render/render_module.h"
#include "platform/tween/tween_manager.h"

namespace rowfire {

std::vector<std::string> SceneList() {
  std::vector<rf::reflect::Issue> issues;
  rf::reflect::Json json;
  std::vector<std::string> scenes;
  if (rf::reflect::ParseFile("scenes/index.json", json, issues) && json.is_array()) {
    for (const auto& entry : json)
      if (entry.is_string()) scenes.push_back(entry.get<std::string>());
  }
  for (const auto& issue : issues) rf::log::Error(issue.ToString());
  if (scenes.empty()) scenes = {"scenes/home.json", "scenes/game.json"};
  return scenes;
}

void RegisterAllTypes() {
  rf::RegisterPhysicsTypes();
  rf::render::RegisterTypes();
  RegisterGameTypes();
  WireGameHooks();
}

std::unique_ptr<rf::Host> CreateGameHost(const GameHostOptions& options) {
  RegisterAllTypes();
  rf::HostOptions host_options;
  host_options.headless = options.headless && options.display == nullptr;
  host_options.seed = options.seed;
  host_options.prefs_path = options.prefs_path;
  host_options.scenes = SceneList();
  auto host = std::make_unique<rf::Host>(host_options);
  host->Prefs().SetRules(&KeyRule);
  if (options.prepare) options.prepare(*host);
  host->Add(std::make_unique<rf::PhysicsWorld>());
  host->Add(std::make_unique<rf::TweenManager>(*host));
  // With a display the window installs the render modules itself (app/window.cpp); headless
  // hosts get the null backends here, so the game behaves the same without a window.
  if (options.display) {
    rf::render::InstallOptions install;
    install.display = options.display;
    rf::render::Install(*host, install);
  } else if (options.headless) {
    rf::render::Install(*host);
  }
  return host;
}

}  // namespace rowfire
