#pragma once
// Scripted headless runs of the real game scene: a timeline of input and bound operations,
// frame by frame, with dumps of the live scene at chosen frames.
//
// Script (JSON):
// {
//   "seed": 7, "frames": 600,                      (both optional; flags override them)
//   "prefs": {"level": 3, "Currency": 120.5},      (set before the scene loads; typed by key)
//   "events": [
//     {"frame": 10, "call": "EX_GameManager.StartGame"},
//     {"frame": 12, "call": "EX_IncrementalManager.BuyIncremental(Damage)"},
//     {"frame": 20, "touch": [40, 0], "for": 30},  (touch 0 held, moving by [dx, dy] px a frame)
//     {"frame": 60, "pointer": "down", "at": [270, 900]},   ("down", "up" or "click")
//     {"frame": 70, "key": "Space"}                (went down this frame, released the next)
//   ],
//   "dumps": [100, 300]                            (frames to dump at; the end is always dumped)
// }
// Frames count from 1: the event of frame 10 is applied at the input step of the 10th frame.
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/reflect/codec.h"

namespace rowfire {

struct ScenarioEvent {
  int frame = 0;
  enum class Kind {
    Call,
    Touch,
    PointerDown,
    PointerUp,
    Click,
    PointerMove,
    Key
  } kind = Kind::Call;
  std::string call;
  rf::Vec2 vec{0.0f};
  int duration = 1;
  rf::Key key = rf::Key::Unknown;
};

struct Scenario {
  uint64_t seed = 1;
  int frames = 600;
  bool seed_given = false;  // the script names them (flags still override)
  bool frames_given = false;
  rf::reflect::Json prefs = rf::reflect::Json::object();
  std::vector<ScenarioEvent> events;
  std::vector<int> dumps;

  // Reads a script; problems go to `issues` with the JSON path. False when the script is unusable.
  static bool Parse(const rf::reflect::Json& json, const std::string& file, Scenario& out,
                    std::vector<rf::reflect::Issue>& issues);
  // Events and dumps after the last frame would never happen: each is a problem. Parse checks
  // this itself; run it again when a flag changes `frames`.
  bool CheckFrames(const std::string& file, std::vector<rf::reflect::Issue>& issues) const;
};

// Writes the stored preferences of a script into a store, typed by the game's key table.
void ApplyScenarioPrefs(const rf::reflect::Json& prefs, rf::PrefsStore& store,
                        std::vector<rf::reflect::Issue>& issues, const std::string& file);

// Plays a scenario on a host whose game scene is loaded. `on_dump` gets each dump.
void RunScenario(rf::Host& host, const Scenario& scenario,
                 const std::function<void(int frame, const rf::reflect::Json& dump)>& on_dump);

// Feeds the scenario's input timeline into a host's frames from now on (window mode runs and
// screenshots use it; RunScenario does it itself).
void AttachScenarioInput(rf::Host& host, std::shared_ptr<const Scenario> scenario);

// What a host playing `script` is prepared with (GameHostOptions::prepare): the script's
// preferences set, its input attached.
std::function<void(rf::Host&)> ScriptSetUp(std::shared_ptr<const Scenario> script);

// The live scene as JSON: every root node tree with components and fields, the preferences,
// the frame and game time. Stored keys and text that are not UTF-8 get U+FFFD for bad bytes.
rf::reflect::Json DumpWorld(rf::Host& host);

// Key names as scripts write them ("Space", "LeftShift", "F1", ...).
rf::Key KeyFromName(const std::string& name);

}  // namespace rowfire
