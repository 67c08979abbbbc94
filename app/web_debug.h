#pragma once
// What the browser build's page can read for its tests: a JSON snapshot of the running game
// (frames drawn, the time the recent frames took, the game's state, the gun row's x, the overlay's
// buttons with their screen rectangles in page pixels, the stored preferences). Exported to
// JavaScript as `rowfire_debug_state()`.
#include <string>
#include <vector>

namespace rf {
class Host;
}

namespace rowfire::app {

struct PageState {
  int frames = 0;       // drawn
  bool paused = false;  // a run the hidden page paused
  bool context_lost = false;
};

// `page_scale`: page (CSS) pixels per drawable pixel, to turn button rectangles into the
// coordinates a page click uses.
std::string DebugState(rf::Host& host, const PageState& page, const std::vector<float>& frame_ms,
                       float page_scale);

}  // namespace rowfire::app
