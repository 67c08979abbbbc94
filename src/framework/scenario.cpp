/*
 * Reads a scripted run from JSON, plays it against a host frame by frame and hands out the world
 * as JSON at chosen frames. Scenario::Parse gathers problems as issues instead of stopping at the
 * first, and ParseEvent checks each event before the input subsystem acts on it. RunScenario arms
 * that subsystem with Begin, steps the frames itself and disarms it with End; AttachScenarioInput
 * only arms it and leaves the stepping to its caller. Neither applies the script's prefs: that is
 * a separate call to ApplyScenarioPrefs.
 */
#include "framework/scenario.h"

#include <algorithm>

#include "framework/dp_manager.h"
#include "platform/reflect/operations.h"
#include "platform/reflect/template_library.h"

namespace rowfire {
namespace {

using rf::reflect::Issue;
using rf::reflect::Json;

// Applies the scripted input of each frame at the input step. One per host, reused by every
// run with its own copy of the events: frames stepped after a run only finish the touches and
// key presses under way, and a later run never replays an earlier one.
class ScriptedInput : public rf::Subsystem {
 public:
  // Copies the script, so the caller's may go away afterwards. The count restarts at 0 and
  // PollInput raises it first, so the next poll is frame 1, the lowest frame ParseEvent accepts.
  void Begin(const Scenario& s) {
    scenario_ = s;
    active_ = true;
    frame_ = 0;
    touch_step_ = rf::Vec2(0.0f);
    touch_frames_left_ = 0;
    pointer_release_next_ = false;
    release_next_.clear();
  }
  void End() { active_ = false; }
  // Ends what the previous poll left due before it applies new events: a key pressed in frame 5 is
  // released in frame 6, and an event of frame 6 that presses it again comes after that release.
  void PollInput(rf::InputState& in) override {
    ++frame_;
    ApplyHeldTouch(in);
    for (rf::Key k : release_next_) in.ReleaseKey(k);
    release_next_.clear();
    if (pointer_release_next_) {
      in.pointer_held = false;
      in.pointer_up = true;
      pointer_release_next_ = false;
    }
    if (!active_) return;  // holds under way run out; no new events
    for (const ScenarioEvent& e : scenario_.events)
      if (e.frame == frame_) Apply(e, in);
  }

 private:
  // Delivers one frame of the touch under way. With "for" 3 at frame 10, Apply delivers the first
  // step itself, frames 11 and 12 deliver the other two, and frame 13 finds none left and reports
  // no touch.
  void ApplyHeldTouch(rf::InputState& in) {
    if (touch_frames_left_ <= 0) {
      in.touch_count = 0;
      return;
    }
    in.touch_count = 1;
    in.touch_delta = touch_step_;
    --touch_frames_left_;
  }
  void Apply(const ScenarioEvent& e, rf::InputState& in) {
    switch (e.kind) {
      case ScenarioEvent::Kind::Call: {
        // Like a button press: input-time, before the frame's components run.
        rf::BoundCall call;
        // The event keeps only the text, so it is parsed again here; a text that does not parse is
        // skipped silently.
        if (rf::operations::Parse(e.call, call)) rf::operations::Invoke(call);
        break;
      }
      case ScenarioEvent::Kind::Touch:
        // A new touch replaces one still under way. It is applied at once because this frame's
        // ApplyHeldTouch has already run; otherwise the touch would start a frame late.
        touch_step_ = e.vec;
        touch_frames_left_ = e.duration;
        ApplyHeldTouch(in);
        break;
      case ScenarioEvent::Kind::PointerDown:
      case ScenarioEvent::Kind::Click:
        in.pointer_position = e.vec;
        in.pointer_down = in.pointer_held = true;
        // A click is let go by the next poll; a plain "down" stays held until an "up" event.
        pointer_release_next_ = e.kind == ScenarioEvent::Kind::Click;
        break;
      case ScenarioEvent::Kind::PointerMove:  // a drag while held, or a hover
        in.pointer_position = e.vec;
        break;
      case ScenarioEvent::Kind::PointerUp:
        in.pointer_position = e.vec;
        in.pointer_held = false;
        in.pointer_up = true;
        break;
      case ScenarioEvent::Kind::Key:
        in.PressKey(e.key);
        release_next_.push_back(e.key);
        break;
    }
  }

  Scenario scenario_;
  bool active_ = false;
  int frame_ = 0;
  rf::Vec2 touch_step_{0.0f};
  int touch_frames_left_ = 0;
  bool pointer_release_next_ = false;
  std::vector<rf::Key> release_next_;
};

// Takes an array of exactly two numbers; on failure `out` keeps its value.
bool ReadVec2(const Json& j, rf::Vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

// The first key found, in the order call, touch, pointer, key, decides the kind, and the others
// are ignored. Each failing return uses the comma operator: it stores the message in `why`, then
// yields false.
bool ParseEvent(const Json& j, ScenarioEvent& e, std::string& why) {
  // Compared as 64-bit, so a number too large for int is refused here instead of being cut down by
  // the int read below.
  if (!j.is_object() || !j.contains("frame") || !j["frame"].is_number_integer() ||
      j["frame"].get<int64_t>() < 1 || j["frame"].get<int64_t>() > 100'000'000)
    return why = "an event needs a \"frame\" number from 1", false;
  e.frame = j["frame"].get<int>();
  if (j.contains("call")) {
    rf::BoundCall call;
    if (!j["call"].is_string() || !rf::operations::Parse(j["call"].get<std::string>(), call))
      return why = "\"call\" must be \"Type.Operation\" or \"Type.Operation(args)\"", false;
    e.kind = ScenarioEvent::Kind::Call;
    e.call = j["call"].get<std::string>();
    return true;
  }
  if (j.contains("touch")) {
    e.kind = ScenarioEvent::Kind::Touch;
    if (!ReadVec2(j["touch"], e.vec)) return why = "\"touch\" must be [dx, dy] pixels", false;
    e.duration = j.value("for", 1);
    if (e.duration < 1) return why = "\"for\" must be at least 1 frame", false;
    return true;
  }
  if (j.contains("pointer")) {
    const std::string what = j["pointer"].is_string() ? j["pointer"].get<std::string>() : "";
    e.kind = what == "down"    ? ScenarioEvent::Kind::PointerDown
             : what == "up"    ? ScenarioEvent::Kind::PointerUp
             : what == "click" ? ScenarioEvent::Kind::Click
             : what == "move"  ? ScenarioEvent::Kind::PointerMove
                               : ScenarioEvent::Kind::Call;
    // Call stands for "no match" here: a real call event has returned further up.
    if (e.kind == ScenarioEvent::Kind::Call)
      return why = "\"pointer\" is \"down\", \"up\", \"click\" or \"move\"", false;
    if (j.contains("at") && !ReadVec2(j["at"], e.vec))
      return why = "\"at\" must be [x, y] pixels", false;
    return true;
  }
  if (j.contains("key")) {
    e.kind = ScenarioEvent::Kind::Key;
    e.key = j["key"].is_string() ? KeyFromName(j["key"].get<std::string>()) : rf::Key::Unknown;
    if (e.key == rf::Key::Unknown) return why = "unknown \"key\"", false;
    return true;
  }
  return why = "an event needs \"call\", \"touch\", \"pointer\" or \"key\"", false;
}

}  // namespace

// Names match exactly, case included: "space" gives Unknown, which ParseEvent reports as an issue.
rf::Key KeyFromName(const std::string& name) {
  static const std::pair<const char*, rf::Key> names[] = {
      {"Space", rf::Key::Space},   {"S", rf::Key::S},
      {"R", rf::Key::R},           {"C", rf::Key::C},
      {"Z", rf::Key::Z},           {"Left", rf::Key::Left},
      {"Right", rf::Key::Right},   {"Up", rf::Key::Up},
      {"Down", rf::Key::Down},     {"LeftShift", rf::Key::LeftShift},
      {"Escape", rf::Key::Escape}, {"F1", rf::Key::F1},
      {"Enter", rf::Key::Enter}};
  for (const auto& [n, k] : names)
    if (name == n) return k;
  return rf::Key::Unknown;
}

// Carries on after a bad entry, so one pass reports all it finds, and `out` may be partly filled
// when the result is false. Events and dumps are appended, so `out` should start out empty.
bool Scenario::Parse(const Json& json, const std::string& file, Scenario& out,
                     std::vector<Issue>& issues) {
  // The list may already hold issues of other files; only those added from here on make this parse
  // fail.
  const size_t before = issues.size();
  if (!json.is_object()) {
    issues.push_back({file, "", "a script is a JSON object"});
    return false;
  }
  // A misspelt key fails the script instead of being ignored. "comment" is allowed and never read.
  for (auto it = json.begin(); it != json.end(); ++it)
    if (it.key() != "seed" && it.key() != "frames" && it.key() != "prefs" && it.key() != "events" &&
        it.key() != "dumps" && it.key() != "comment")
      issues.push_back({file, "/" + it.key(), "unknown key"});
  if (json.contains("seed")) {
    // Unsigned is tested first because a seed above the int64 range, such as 10000000000000000000,
    // would turn negative in the signed test.
    if (json["seed"].is_number_unsigned() ||
        (json["seed"].is_number_integer() && json["seed"].get<int64_t>() >= 0))
      out.seed = json["seed"].get<uint64_t>();
    else
      issues.push_back({file, "/seed", "expected a whole number from 0"});
  }
  if (json.contains("frames")) {
    if (json["frames"].is_number_integer() && json["frames"].get<int64_t>() >= 0 &&
        json["frames"].get<int64_t>() <= 100'000'000)
      out.frames = json["frames"].get<int>();
    else
      issues.push_back({file, "/frames", "expected a whole number of frames"});
  }
  if (json.contains("prefs")) {
    if (json["prefs"].is_object())
      out.prefs = json["prefs"];
    else
      issues.push_back({file, "/prefs", "expected an object of keys"});
  }
  // A missing list counts as an empty one, here and for the dumps.
  const Json events = json.value("events", Json::array());
  if (!events.is_array()) issues.push_back({file, "/events", "expected an array"});
  for (size_t i = 0; events.is_array() && i < events.size(); ++i) {
    ScenarioEvent e;
    std::string why;
    // A bad event is reported by its index from 0, the third as "/events/2", and the ones after it
    // are still read.
    if (ParseEvent(events[i], e, why))
      out.events.push_back(e);
    else
      issues.push_back({file, "/events/" + std::to_string(i), why});
  }
  const Json dumps = json.value("dumps", Json::array());
  for (size_t i = 0; dumps.is_array() && i < dumps.size(); ++i) {
    if (dumps[i].is_number_integer() && dumps[i].get<int64_t>() >= 1 &&
        dumps[i].get<int64_t>() <= 100'000'000)
      out.dumps.push_back(dumps[i].get<int>());
    else
      issues.push_back({file, "/dumps/" + std::to_string(i), "expected a frame number from 1"});
  }
  if (!dumps.is_array()) issues.push_back({file, "/dumps", "expected an array"});
  return issues.size() == before;
}

// The type KeyType gives for a key decides what is accepted: a Float key takes 3 as well as 3.5,
// an Int key refuses 3.5 and whatever does not fit 32 bits. A refused value adds an issue and
// leaves the store's entry alone.
void ApplyScenarioPrefs(const Json& prefs, rf::PrefsStore& store, std::vector<Issue>& issues,
                        const std::string& file) {
  for (auto it = prefs.begin(); it != prefs.end(); ++it) {
    const std::string pointer = "/prefs/" + it.key();
    bool known = false;
    const rf::PrefType type = KeyType(it.key(), &known);
    const Json& v = it.value();
    if (type == rf::PrefType::Int && v.is_number_integer() && v.get<int64_t>() >= INT32_MIN &&
        v.get<int64_t>() <= INT32_MAX)
      store.SetInt(it.key(), v.get<int>());
    else if (type == rf::PrefType::Float && v.is_number())
      store.SetFloat(it.key(), v.get<float>());
    else if (type == rf::PrefType::String && v.is_string())
      store.SetString(it.key(), v.get<std::string>());
    else if (!known && v.is_string())  // a hand-edited store can hold anything; scripts may too
      store.SetString(it.key(), v.get<std::string>());
    else
      issues.push_back({file, pointer, "value of the wrong type for this key"});
  }
}

Json DumpWorld(rf::Host& host) {
  Json world = Json::object();
  world["frame"] = host.GetTime().frame_count;
  world["time"] = host.GetTime().time;
  Json nodes = Json::array();
  for (const auto& root : host.GetScene().Roots()) nodes.push_back(rf::reflect::DumpNode(*root));
  world["scene"] = std::move(nodes);
  Json prefs = Json::object();
  // An entry's value is one of several types; visiting it passes the actual one on, so a number
  // stays a number in the dump.
  for (const rf::PrefEntry& e : host.Prefs().List())
    std::visit([&](const auto& v) { prefs[e.key] = v; }, e.value);
  world["prefs"] = std::move(prefs);
  return world;
}

// Begin copies the script, so the shared pointer is not kept. Nothing here calls End: the events
// stay armed until a later Begin replaces them or a RunScenario on the same host ends.
void AttachScenarioInput(rf::Host& host, std::shared_ptr<const Scenario> scenario) {
  auto* input = host.Get<ScriptedInput>();
  if (!input) input = host.Add(std::make_unique<ScriptedInput>());
  input->Begin(*scenario);
}

void RunScenario(rf::Host& host, const Scenario& scenario,
                 const std::function<void(int, const Json&)>& on_dump) {
  auto* input = host.Get<ScriptedInput>();
  if (!input) input = host.Add(std::make_unique<ScriptedInput>());
  input->Begin(scenario);
  for (int frame = 1; frame <= scenario.frames; ++frame) {
    host.Frame();
    // Dumped after the frame has run, so the world shows what that frame's events did. A frame
    // listed twice is still dumped once, and one beyond `frames` is never reached.
    if (std::find(scenario.dumps.begin(), scenario.dumps.end(), frame) != scenario.dumps.end())
      on_dump(frame, DumpWorld(host));
  }
  input->End();
  // The closing dump comes in any case: with 100 frames and dumps 50 and 100, the callback gets
  // 50, 100 and 100 again; with 0 frames it gets only this one.
  on_dump(scenario.frames, DumpWorld(host));
}

}  // namespace rowfire
