#include "app/web_debug.h"

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>

#include "framework/ex_game_manager.h"
#include "platform/host.h"
#include "platform/overlay/canvas.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/ui_button.h"
#include "platform/overlay/ui_text.h"
#include "player/player_controller.h"

namespace rowfire::app {
namespace {

using nlohmann::json;

std::string PathOf(const rf::Node* node) {
  std::string path = node->Name();
  for (const rf::Node* p = node->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

std::string CallText(const rf::BoundCall& call) {
  std::string text = call.name;
  if (call.args.empty()) return text;
  text += "(";
  for (size_t i = 0; i < call.args.size(); ++i) text += (i ? ", " : "") + call.args[i];
  return text + ")";
}

// Screen buttons, topmost last; rectangles in page pixels from the top left, as a click uses.
json Buttons(const rf::Overlay& overlay, float screen_height, float page_scale) {
  json out = json::array();
  for (const rf::OverlayItem& item : overlay.Items()) {
    const auto* button = item.node->GetComponent<rf::UiButton>();
    if (!button || !item.canvas || item.canvas->worldSpace) continue;
    json calls = json::array();
    for (const rf::BoundCall& call : button->onClick.calls) calls.push_back(CallText(call));
    const auto* label = item.node->GetComponentInChildren<rf::UiText>();
    out.push_back({{"path", PathOf(item.node)},
                   {"calls", calls},
                   {"label", label ? label->text : ""},
                   {"interactable", button->interactable},
                   {"x", item.min.x * page_scale},
                   {"y", (screen_height - item.max.y) * page_scale},
                   {"width", (item.max.x - item.min.x) * page_scale},
                   {"height", (item.max.y - item.min.y) * page_scale}});
  }
  return out;
}

// The readouts that share the top line with the buttons: the balance, the stage, the run's coins;
// only those on screen, in the same page pixels as the buttons.
json Readouts(const rf::Overlay& overlay, float screen_height, float page_scale) {
  static const char* const kPaths[] = {"Canvas/MoneyDock/Money", "Canvas/PlayUi/Stage",
                                       "Canvas/PlayUi/RunCoins"};
  json out = json::array();
  for (const rf::OverlayItem& item : overlay.Items()) {
    if (!item.canvas || item.canvas->worldSpace) continue;
    const std::string path = PathOf(item.node);
    if (std::find(std::begin(kPaths), std::end(kPaths), path) == std::end(kPaths)) continue;
    out.push_back({{"path", path},
                   {"x", item.min.x * page_scale},
                   {"y", (screen_height - item.max.y) * page_scale},
                   {"width", (item.max.x - item.min.x) * page_scale},
                   {"height", (item.max.y - item.min.y) * page_scale}});
  }
  return out;
}

const char* StateName(GameState state) {
  switch (state) {
    case GameState::Play:
      return "Play";
    case GameState::Pause:
      return "Pause";
    case GameState::Lose:
      return "Lose";
    case GameState::Win:
      return "Win";
  }
  return "?";
}

json Prefs(rf::PrefsStore& prefs) {
  json out = json::object();
  for (const rf::PrefEntry& entry : prefs.List())
    std::visit([&](const auto& v) { out[entry.key] = v; }, entry.value);
  return out;
}

}  // namespace

std::string DebugState(rf::Host& host, const PageState& page, const std::vector<float>& frame_ms,
                       float page_scale) {
  json state = {{"frames", page.frames},
                {"frameMs", frame_ms},
                {"paused", page.paused},
                {"contextLost", page.context_lost}};
  if (auto* row = host.GetScene().FindComponent<PlayerController>()) {
    state["rowX"] = row->GetNode()->Position().x;
    state["rowZ"] = row->GetNode()->Position().z;
  } else {
    state["rowX"] = state["rowZ"] = nullptr;
  }
  // Looked up, never through Instance(): that would create a manager the scene lacks (the home
  // screen has none), which the next scene would then find instead of its own.
  if (auto* manager = host.GetScene().FindComponent<EX_GameManager>())
    state["state"] = StateName(manager->state);
  if (const rf::Overlay* overlay = rf::Overlay::Current()) {
    state["buttons"] = Buttons(*overlay, host.GetInput().screen_size.y, page_scale);
    state["readouts"] = Readouts(*overlay, host.GetInput().screen_size.y, page_scale);
  }
  state["prefs"] = Prefs(host.Prefs());
  // Stored strings may hold bytes that are not UTF-8; they are written as U+FFFD, never thrown.
  return state.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace rowfire::app
