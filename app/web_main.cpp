// rowfire in the browser: the game scene on the page's canvas, one frame per animation frame.
// The preference store lives in IndexedDB, so the game starts once the browser has loaded it.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/web_debug.h"
#include "game/game_host.h"
#include "platform/core/log.h"
#include "platform/prefs/durable_write.h"
#include "platform/render/display.h"

namespace rowfire::app {
namespace {

struct Game {
  std::unique_ptr<rf::Display> display;
  std::unique_ptr<rf::Host> host;
  double last_ms = 0.0;
  int frames = 0;
  std::vector<float> work_ms;  // time spent in each of the recent frames, oldest first
};

constexpr size_t kRecentFrames = 240;

Game& game() {
  static Game g;
  return g;
}

void Frame() {
  Game& g = game();
  g.display->FitToPage();
  const double now = emscripten_get_now();
  const double elapsed = g.last_ms > 0.0 ? (now - g.last_ms) / 1000.0 : 1.0 / 60.0;
  g.last_ms = now;
  g.host->Frame(elapsed);  // the host caps long gaps and keeps physics at fixed 1/60 s steps
  g.display->Swap();
  if (g.work_ms.size() == kRecentFrames) g.work_ms.erase(g.work_ms.begin());
  g.work_ms.push_back(float(emscripten_get_now() - now));
  if (++g.frames == 1) emscripten_run_script("Module.onFirstFrame && Module.onFirstFrame()");
}

void Start() {
  Game& g = game();
  rf::DisplayOptions options;
  std::string error;
  g.display = rf::Display::Open(options, error);
  if (!g.display) {
    rf::log::Error("web: " + error);
    return;
  }
  rf::log::Info("web: " + g.display->GlVersion());
  GameHostOptions host;
  host.display = g.display.get();
  host.headless = false;
  host.prefs_path = rf::PrefsStore::DefaultPath();
  g.host = CreateGameHost(host);
  g.display->FitToPage();
  if (!g.host->LoadScene(0)) {
    rf::log::Error("web: the game scene could not be loaded");
    return;
  }
  // Zero frames a second: the browser's animation frame drives the loop.
  emscripten_set_main_loop(Frame, 0, false);
}

}  // namespace
}  // namespace rowfire::app

extern "C" EMSCRIPTEN_KEEPALIVE const char* rowfire_debug_state() {
  using rowfire::app::game;
  static std::string text;
  if (!game().host) return "{}";
  double css_w = 0.0, css_h = 0.0;
  emscripten_get_element_css_size("#canvas", &css_w, &css_h);
  int w = 0, h = 0;
  emscripten_get_canvas_element_size("#canvas", &w, &h);
  text = rowfire::app::DebugState(*game().host, game().frames, game().work_ms,
                                  w > 0 ? float(css_w / w) : 1.0f);
  return text.c_str();
}

int main() {
  rf::PrepareDurableFolder(rf::PrefsStore::DefaultPath().parent_path(), rowfire::app::Start);
  return 0;
}
