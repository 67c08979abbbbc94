// rowfire in the browser: the game scene on the page's canvas, one frame per animation frame.
// The preference store lives in IndexedDB, so the game starts once the browser has loaded it.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/web_debug.h"
#include "framework/ex_game_manager.h"
#include "game/game_host.h"
#include "platform/core/log.h"
#include "platform/prefs/durable_write.h"
#include "platform/render/display.h"
#include "platform/render/render_module.h"

namespace rowfire::app {
namespace {

struct Game {
  std::unique_ptr<rf::Display> display;
  std::unique_ptr<rf::Host> host;
  double last_ms = 0.0;
  int frames = 0;
  // A run the page paused when it was hidden; it waits for the player's tap, as on a phone call.
  bool paused = false;
  bool context_lost = false;   // nothing is drawn, and the game stands still, until it is back
  std::vector<float> work_ms;  // time spent in each of the recent frames, oldest first
};

constexpr size_t kRecentFrames = 240;

Game& game() {
  static Game g;
  return g;
}

void Frame() {
  Game& g = game();
  const double now = emscripten_get_now();
  if (g.paused || g.context_lost) {
    g.last_ms = now;  // no catching up on the time it stood
    return;
  }
  g.display->FitToPage();
  const double elapsed = g.last_ms > 0.0 ? (now - g.last_ms) / 1000.0 : 1.0 / 60.0;
  g.last_ms = now;
  g.host->Frame(elapsed);  // the host caps long gaps and keeps physics at fixed 1/60 s steps
  g.display->Swap();
  if (g.work_ms.size() == kRecentFrames) g.work_ms.erase(g.work_ms.begin());
  g.work_ms.push_back(float(emscripten_get_now() - now));
  if (++g.frames == 1) emscripten_run_script("Module.onFirstFrame && Module.onFirstFrame()");
}

EM_BOOL OnContextLost(int, const void*, void*) {
  game().context_lost = true;
  rf::log::Warning("web: the GL context is lost; waiting for it to come back");
  return EM_TRUE;  // cancels the event, so that the browser may restore the context
}

EM_BOOL OnContextRestored(int, const void*, void*) {
  Game& g = game();
  rf::render::RebuildGpuObjects(*g.host);
  g.context_lost = false;
  rf::log::Info("web: the GL context is back");
  return EM_TRUE;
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
  emscripten_set_webglcontextlost_callback("#canvas", nullptr, true, OnContextLost);
  emscripten_set_webglcontextrestored_callback("#canvas", nullptr, true, OnContextRestored);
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
  rowfire::app::PageState page;
  page.frames = game().frames;
  page.paused = game().paused;
  page.context_lost = game().context_lost;
  text =
      rowfire::app::DebugState(*game().host, page, game().work_ms, w > 0 ? float(css_w / w) : 1.0f);
  return text.c_str();
}

// The page was hidden: a running run pauses. True when it did, so that the page shows it.
extern "C" EMSCRIPTEN_KEEPALIVE int rowfire_page_hidden() {
  using rowfire::app::game;
  if (!game().host) return 0;
  const auto* manager = game().host->GetScene().FindComponent<rowfire::EX_GameManager>();
  if (manager && manager->state == rowfire::GameState::Play) game().paused = true;
  return game().paused ? 1 : 0;
}

// The player tapped the paused page: the run goes on.
extern "C" EMSCRIPTEN_KEEPALIVE void rowfire_resume() {
  rowfire::app::game().paused = false;
}

int main() {
  rf::PrepareDurableFolder(rf::PrefsStore::DefaultPath().parent_path(), rowfire::app::Start);
  return 0;
}
