// Window-mode smoke check: renders a scene in a real window (under a virtual X server in CI),
// writes the last frame as a PNG and checks that it is a real picture: the window's size and
// many colours, not one flat fill. With --click X,Y it also clicks the left mouse button there
// (window points) through real SDL events on frames 5 and 6, and with --expect-stats it checks
// that the click opened the debug panel (the render test scene's button is bound to it).
//
// usage: render_screenshot_check SCENE|- OUT.png [FRAMES] [--click X,Y] [--expect-stats]
//        ("-": the scene with index 0)
#include <SDL.h>
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "app/window.h"
#include "game/game_host.h"
#include "platform/overlay/overlay.h"

namespace {

int Fail(const std::string& why) {
  std::fprintf(stderr, "screenshot check: %s\n", why.c_str());
  return 1;
}

// Clicks through the SDL event queue, as a player's mouse would, and watches the debug panel.
class ClickScript : public rf::Subsystem {
 public:
  ClickScript(int x, int y, bool* stats_seen) : x_(x), y_(y), stats_seen_(stats_seen) {}
  void PollInput(rf::InputState&) override {
    ++frame_;
    if (frame_ == 5 || frame_ == 6) Push(frame_ == 5 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP);
    if (rf::Overlay* o = rf::Overlay::Current()) *stats_seen_ = o->DebugVisible();
  }

 private:
  void Push(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x_;
    e.button.y = y_;
    SDL_PushEvent(&e);
  }
  int x_ = 0, y_ = 0, frame_ = 0;
  bool* stats_seen_ = nullptr;
};

int Check(const std::string& file, int want_w, int want_h) {
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 3);
  if (!px) return Fail(file + " is not a readable PNG");
  std::set<int> colours, coarse;
  double sum = 0, sum2 = 0;
  for (int i = 0; i < w * h; ++i) {
    const unsigned char* p = px + 3 * i;
    colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
    coarse.insert((p[0] >> 5) << 6 | (p[1] >> 5) << 3 | (p[2] >> 5));
    const double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
    sum += l;
    sum2 += l * l;
  }
  stbi_image_free(px);
  const double mean = sum / (w * h),
               spread = std::sqrt(std::max(0.0, sum2 / (w * h) - mean * mean));
  std::printf("screenshot %s: %d x %d, %zu colours (%zu coarse), brightness %.0f +- %.0f\n",
              file.c_str(), w, h, colours.size(), coarse.size(), mean, spread);
  if (w != want_w || h != want_h)
    return Fail("size " + std::to_string(w) + " x " + std::to_string(h) + ", expected " +
                std::to_string(want_w) + " x " + std::to_string(want_h));
  if (colours.size() < 200 || coarse.size() < 8) return Fail("too few colours: not a picture");
  if (spread < 12) return Fail("nearly one flat colour");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3)
    return Fail("usage: render_screenshot_check SCENE|- OUT.png [FRAMES] [--click X,Y]");
  rowfire::app::WindowOptions o;
  o.scene = std::string(argv[1]) == "-" ? "" : argv[1];
  o.screenshot = argv[2];
  o.frames = 30;
  int click_x = -1, click_y = -1;
  bool expect_stats = false, stats_seen = false;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--click") == 0 && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%d,%d", &click_x, &click_y) != 2) return Fail("--click X,Y");
    } else if (std::strcmp(argv[i], "--expect-stats") == 0) {
      expect_stats = true;
    } else {
      o.frames = std::max(1, std::atoi(argv[i]));
    }
  }
  rowfire::GameHostOptions g;
  g.headless = false;
  auto host = rowfire::CreateGameHost(g);
  if (click_x >= 0) host->Add(std::make_unique<ClickScript>(click_x, click_y, &stats_seen));
  const int status = rowfire::app::RunWindow(std::move(host), o);
  if (status != 0) return Fail("the window run failed with status " + std::to_string(status));
  if (expect_stats && !stats_seen) return Fail("the click did not open the debug panel");
  return Check(o.screenshot, o.width, o.height);
}
