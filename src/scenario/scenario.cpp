/*
 * Reads a JSON script into a Scenario, plays it on a host and dumps the world as JSON.
 * Scenario::Parse gathers issues instead of stopping at the first, and compares frames with the
 * script's length only when the rest read well. To play, AttachScenarioInput or RunScenario gives
 * a copy of the script to the host's one ScriptedInput, which changes the input state at each
 * poll. RunScenario also steps the frames and hands out the dumps, while ScriptSetUp stores the
 * script's prefs before attaching its input.
 */
#include "scenario/scenario.h"

#include <algorithm>
#include <optional>

#include "framework/dp_manager.h"
#include "game/game_host.h"
#include "platform/core/once_log.h"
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
  // Clears holds and pending releases as well as the frame count, so a touch cut short in one run
  // doesn't go on in the next.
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
  void PollInput(rf::InputState& in) override {
    // Counted before use, so the first poll after Begin is frame 1, the lowest frame an event may
    // have.
    ++frame_;
    // What earlier frames left over goes first and new events after it, so an event wins over a
    // release due in the same frame. A key pressed in frame 5 is released in the poll of frame 6,
    // and a second press in frame 6 still takes effect.
    ApplyHeldTouch(in);
    for (rf::Key k : release_next_) in.ReleaseKey(k);
    release_next_.clear();
    if (pointer_release_next_) {
      in.pointer_held = false;
      in.pointer_up = true;
      pointer_release_next_ = false;
    }
    if (!active_) return;  // holds under way run out; no new events
    // Events need not be sorted by frame; those of the same frame apply in script order.
    for (const ScenarioEvent& e : scenario_.events)
      if (e.frame == frame_) Apply(e, in);
  }

 private:
  void ApplyHeldTouch(rf::InputState& in) {
    // Checked before counting down: a touch at frame 10 lasting 3 frames is applied in frames 10,
    // 11 and 12, and frame 13 sets the count to 0.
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
        // A call that doesn't parse is skipped without a message here; ReadCall reports it while
        // the script is read.
        if (rf::operations::Parse(e.call, call)) rf::operations::Invoke(call);
        break;
      }
      case ScenarioEvent::Kind::Touch:
        // Replaces a touch still under way. The vector is the movement of each frame, so [4, 0]
        // for 3 frames moves 12 pixels in all.
        touch_step_ = e.vec;
        touch_frames_left_ = e.duration;
        // This frame's hold was handled before the events, so the new touch has to be applied here
        // to start now instead of one frame later.
        ApplyHeldTouch(in);
        break;
      case ScenarioEvent::Kind::PointerDown:
      case ScenarioEvent::Kind::Click:
        in.pointer_position = e.vec;
        in.pointer_down = in.pointer_held = true;
        // A click is let go in the next poll, at the position it was pressed. A plain press also
        // cancels a release still pending from a click.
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
        // A scripted key is down for one frame; there is no event to hold it longer.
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

// Well inside the range of int, so the casts to int after the range checks lose nothing.
constexpr int64_t kMaxFrames = 100'000'000;

// One value of a script, read through the codec (type and range checked) under its key.
template <class T>
bool ReadKey(const Json& object, const char* key, T& out, rf::reflect::ReadContext& ctx) {
  auto it = object.find(key);
  // A missing key gives false without adding an issue. Callers that must tell it from a bad value
  // compare the issue count.
  if (it == object.end()) return false;
  rf::reflect::ReadContext::Scope scope(ctx, key);
  const size_t before = ctx.IssueCount();
  // Read into a copy, so a failed read leaves the caller's default untouched.
  T value = out;
  rf::reflect::Codec<T>::Read(value, *it, ctx);
  if (ctx.IssueCount() != before) return false;
  out = value;
  return true;
}

bool ReadFrame(const Json& object, const char* key, int& out, int64_t least,
               rf::reflect::ReadContext& ctx) {
  // Read as 64 bits so that a number too large for int gets the range message below instead of
  // being cut short.
  int64_t value = out;
  if (!ReadKey(object, key, value, ctx)) return false;
  rf::reflect::ReadContext::Scope scope(ctx, key);
  if (value < least || value > kMaxFrames) {
    ctx.Error("expected a whole number from " + std::to_string(least) + " to " +
              std::to_string(kMaxFrames));
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

// The keys an event of each kind may hold besides "frame" and "comment".
struct EventShape {
  const char* kind_key;
  std::vector<const char*> extra;
};
const EventShape kEventShapes[] = {
    {"call", {}}, {"touch", {"for"}}, {"pointer", {"at"}}, {"key", {}}};

// Picks the event's kind by the one kind key it holds. The result points into kEventShapes, and is
// null when none or several are present, with the issue already added.
const EventShape* ShapeOf(const Json& j, rf::reflect::ReadContext& ctx) {
  const EventShape* shape = nullptr;
  for (const EventShape& s : kEventShapes) {
    if (!j.contains(s.kind_key)) continue;
    if (shape) {
      ctx.Error(std::string("an event holds one of \"call\", \"touch\", \"pointer\" or "
                            "\"key\", not both \"") +
                shape->kind_key + "\" and \"" + s.kind_key + "\"");
      return nullptr;
    }
    shape = &s;
  }
  if (!shape) ctx.Error("an event needs \"call\", \"touch\", \"pointer\" or \"key\"");
  return shape;
}

bool KeysFit(const Json& j, const EventShape& shape, rf::reflect::ReadContext& ctx) {
  // Goes on after a bad key so that each one is reported. For example, "for" is accepted beside
  // "touch" but not beside "key".
  bool ok = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    bool known = key == "frame" || key == "comment" || key == shape.kind_key;
    for (const char* extra : shape.extra) known = known || key == extra;
    if (known) continue;
    rf::reflect::ReadContext::Scope scope(ctx, key);
    ctx.Error("unknown key for a \"" + std::string(shape.kind_key) + "\" event");
    ok = false;
  }
  return ok;
}

bool ReadCall(const Json& j, ScenarioEvent& e, rf::reflect::ReadContext& ctx) {
  e.kind = ScenarioEvent::Kind::Call;
  if (!ReadKey(j, "call", e.call, ctx)) return false;
  rf::reflect::ReadContext::Scope scope(ctx, "call");
  // Parsed here just for checking: the event keeps the text, and ScriptedInput parses it again
  // when its frame comes.
  rf::BoundCall call;
  if (!rf::operations::Parse(e.call, call)) {
    ctx.Error("\"call\" must be \"Type.Operation\" or \"Type.Operation(args)\"");
    return false;
  }
  // Checked while reading, so a wrong name or argument shows up before the run instead of in the
  // middle of it.
  if (std::string why; !rf::operations::Check(call, why)) {
    ctx.Error(why);
    return false;
  }
  return true;
}

bool ReadPointer(const Json& j, ScenarioEvent& e, rf::reflect::ReadContext& ctx) {
  std::string what;
  if (!ReadKey(j, "pointer", what, ctx)) return false;
  const std::pair<const char*, ScenarioEvent::Kind> kinds[] = {
      {"down", ScenarioEvent::Kind::PointerDown},
      {"up", ScenarioEvent::Kind::PointerUp},
      {"click", ScenarioEvent::Kind::Click},
      {"move", ScenarioEvent::Kind::PointerMove}};
  for (const auto& [name, kind] : kinds)
    if (what == name) {
      e.kind = kind;
      // "at" is optional, and ReadKey gives false when it is missing, so success is judged by the
      // issue count instead.
      const size_t before = ctx.IssueCount();
      ReadKey(j, "at", e.vec, ctx);
      return ctx.IssueCount() == before;
    }
  rf::reflect::ReadContext::Scope scope(ctx, "pointer");
  ctx.Error("\"pointer\" is \"down\", \"up\", \"click\" or \"move\"");
  return false;
}

bool ReadEvent(const Json& j, ScenarioEvent& e, rf::reflect::ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("an event is an object with a \"frame\"");
    return false;
  }
  const size_t before = ctx.IssueCount();
  // ReadFrame says nothing about a missing key, so that case needs its own message. Reading goes
  // on either way, to report the event's other problems too.
  if (!j.contains("frame")) ctx.Error("an event needs a \"frame\" number from 1");
  ReadFrame(j, "frame", e.frame, 1, ctx);
  const EventShape* shape = ShapeOf(j, ctx);
  if (!shape || !KeysFit(j, *shape, ctx)) return false;
  // kind_key is a plain char pointer; the std::string makes this compare the text and not the
  // addresses.
  if (shape->kind_key == std::string("call")) {
    ReadCall(j, e, ctx);
  } else if (shape->kind_key == std::string("touch")) {
    e.kind = ScenarioEvent::Kind::Touch;
    if (!ReadKey(j, "touch", e.vec, ctx)) {
      rf::reflect::ReadContext::Scope scope(ctx, "touch");
      if (ctx.IssueCount() == before) ctx.Error("\"touch\" must be [dx, dy] pixels");
    }
    // Without "for" the event keeps its default duration.
    ReadFrame(j, "for", e.duration, 1, ctx);
  } else if (shape->kind_key == std::string("pointer")) {
    ReadPointer(j, e, ctx);
  } else {
    e.kind = ScenarioEvent::Kind::Key;
    std::string name;
    ReadKey(j, "key", name, ctx);
    e.key = KeyFromName(name);
    rf::reflect::ReadContext::Scope scope(ctx, "key");
    // Added only while the event has no other issue, so a "key" of the wrong type isn't reported a
    // second time as unknown.
    if (e.key == rf::Key::Unknown && ctx.IssueCount() == before) ctx.Error("unknown \"key\"");
  }
  return ctx.IssueCount() == before;
}

void ReadEvents(const Json& json, Scenario& out, rf::reflect::ReadContext& ctx) {
  auto it = json.find("events");
  if (it == json.end()) return;
  rf::reflect::ReadContext::Scope scope(ctx, "events");
  if (!it->is_array()) return ctx.Error("expected an array of events");
  for (size_t i = 0; i < it->size(); ++i) {
    // Puts the event's index, counted from 0, into the path of its issues.
    rf::reflect::ReadContext::Scope item(ctx, std::to_string(i));
    ScenarioEvent e;
    // A bad event is left out and the next one is still read.
    if (ReadEvent((*it)[i], e, ctx)) out.events.push_back(e);
  }
}

void ReadDumps(const Json& json, Scenario& out, rf::reflect::ReadContext& ctx) {
  auto it = json.find("dumps");
  if (it == json.end()) return;
  rf::reflect::ReadContext::Scope scope(ctx, "dumps");
  if (!it->is_array()) return ctx.Error("expected an array of frame numbers");
  for (size_t i = 0; i < it->size(); ++i) {
    rf::reflect::ReadContext::Scope item(ctx, std::to_string(i));
    int64_t frame = 0;
    rf::reflect::Codec<int64_t>::Read(frame, (*it)[i], ctx);
    if (frame >= 1 && frame <= kMaxFrames)
      out.dumps.push_back(static_cast<int>(frame));
    else
      ctx.Error("expected a frame number from 1");
  }
}

// A hand-edited store may hold keys and text that are not UTF-8, which JSON cannot be written
// with: their bad bytes become U+FFFD, so a dump always writes out. Numbers pass as they are.
template <class T>
T Utf8(const T& value) {
  return value;
}
std::string Utf8(const std::string& text) {
  // Writing with the replace handler swaps the bad bytes, and parsing the result back undoes the
  // quotes and escapes. Being no template, this overload is the one chosen for strings, while
  // numbers take the one above.
  const std::string quoted = Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
  return Json::parse(quoted).get<std::string>();
}

}  // namespace

// Names must match exactly, case included: "space" gives Unknown, which ReadEvent reports.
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

namespace {

// A script's value in the type its key is stored with; empty when it has none.
std::optional<rf::PrefValue> ScriptValue(rf::PrefType type, bool known, const Json& v) {
  int64_t whole = 0;
  double d = 0.0;
  float f = 0.0f;
  // A whole number written as 3.0 is a floating value in JSON and is refused for an Int key.
  if (type == rf::PrefType::Int && v.is_number_integer() &&
      rf::reflect::IntegerInRange(v, INT32_MIN, INT32_MAX, whole))
    return static_cast<int>(whole);
  if (type == rf::PrefType::Float && rf::reflect::NumberAsDouble(v, d) &&
      rf::reflect::FloatInRange(d, f))
    return f;
  // Unknown keys may hold anything, as a hand-edited store can; scripts may set them too.
  if ((type == rf::PrefType::String || !known) && v.is_string()) return v.get<std::string>();
  // Reached by, for example, a string for a known Int key, or by a boolean, an array or null for
  // whatever key.
  return std::nullopt;
}

}  // namespace

std::function<void(rf::Host&)> ScriptSetUp(std::shared_ptr<const Scenario> script) {
  // The lambda holds its own share of the script, so the script lives as long as the returned
  // function does.
  return [script](rf::Host& host) {
    std::vector<rf::reflect::Issue> issues;  // none: Scenario::Parse checked the values
    ApplyScenarioPrefs(script->prefs, host.Prefs(), issues, "script");
    for (const auto& issue : issues) rf::OnceLog::ForHost().Error(issue.ToString());
    AttachScenarioInput(host, script);
  };
}

bool Scenario::Parse(const Json& json, const std::string& file, Scenario& out,
                     std::vector<Issue>& issues) {
  // The caller's list may already hold issues, so the result depends only on those added from here
  // on.
  const size_t before = issues.size();
  RegisterAllTypes();  // calls are checked against the operations the game registers
  rf::reflect::ReadContext ctx(file, issues, nullptr);
  if (!json.is_object()) {
    ctx.Error("a script is a JSON object");
    return false;
  }
  // Each unknown key is reported and reading continues, so one pass shows as many problems as it
  // can.
  for (auto it = json.begin(); it != json.end(); ++it)
    if (it.key() != "seed" && it.key() != "frames" && it.key() != "prefs" && it.key() != "events" &&
        it.key() != "dumps" && it.key() != "comment") {
      rf::reflect::ReadContext::Scope scope(ctx, it.key());
      ctx.Error("unknown key");
    }
  uint64_t seed = out.seed;
  // The flag is set only after a good read, so a seed equal to the default still counts as given.
  if (ReadKey(json, "seed", seed, ctx)) out.seed_given = true, out.seed = seed;
  if (ReadFrame(json, "frames", out.frames, 0, ctx)) out.frames_given = true;
  if (auto it = json.find("prefs"); it != json.end()) {
    if (it->is_object()) {
      // Typed by the key table now, so a run never starts with a value it then refuses.
      auto scratch = rf::PrefsStore::OpenInMemory();
      // The scratch store is dropped afterwards; just the issues matter here. The JSON itself is
      // kept, and ApplyScenarioPrefs reads it again for the real store.
      ApplyScenarioPrefs(*it, *scratch, issues, file);
      out.prefs = *it;
    } else {
      rf::reflect::ReadContext::Scope scope(ctx, "prefs");
      ctx.Error("expected an object of keys");
    }
  }
  ReadEvents(json, out, ctx);
  ReadDumps(json, out, ctx);
  // Skipped after other issues: if "frames" itself was bad, each event would be measured against a
  // default length and give misleading messages.
  if (issues.size() == before) out.CheckFrames(file, issues);
  return issues.size() == before;
}

bool Scenario::CheckFrames(const std::string& file, std::vector<Issue>& issues) const {
  const size_t before = issues.size();
  const std::string last = " is after the last frame (" + std::to_string(frames) + ")";
  // The last frame itself is allowed: with 100 frames an event at 100 passes and one at 101 is
  // reported.
  for (size_t i = 0; i < events.size(); ++i)
    if (events[i].frame > frames)
      issues.push_back({file, "/events/" + std::to_string(i) + "/frame",
                        "frame " + std::to_string(events[i].frame) + last});
  for (size_t i = 0; i < dumps.size(); ++i)
    if (dumps[i] > frames)
      issues.push_back(
          {file, "/dumps/" + std::to_string(i), "frame " + std::to_string(dumps[i]) + last});
  return issues.size() == before;
}

// Typed by the key table, and held to what the game can use as `rowfire prefs set` holds them:
// a run never starts from a value that only reads as its default with a warning.
void ApplyScenarioPrefs(const Json& prefs, rf::PrefsStore& store, std::vector<Issue>& issues,
                        const std::string& file) {
  // A refused key is reported and skipped while the others are still stored, so the caller has to
  // look at the issues to know whether all went in.
  for (auto it = prefs.begin(); it != prefs.end(); ++it) {
    const std::string pointer = "/prefs/" + it.key();
    bool known = false;
    const rf::PrefType type = KeyType(it.key(), &known);
    const std::optional<rf::PrefValue> value = ScriptValue(type, known, it.value());
    if (!value) {
      issues.push_back({file, pointer, "value of the wrong type or range for this key"});
      continue;
    }
    // An empty text means the value can be used; otherwise it completes the sentence after "it".
    if (const std::string why = WhyUnusable(it.key(), *value); !why.empty()) {
      issues.push_back({file, pointer, "the game cannot use this value: it " + why});
      continue;
    }
    // The value holds a single type, so no more than one of these three lines stores it.
    if (const int* i = std::get_if<int>(&*value)) store.SetInt(it.key(), *i);
    if (const float* f = std::get_if<float>(&*value)) store.SetFloat(it.key(), *f);
    if (const std::string* s = std::get_if<std::string>(&*value)) store.SetString(it.key(), *s);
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
  // visit hands over the stored type: numbers go into the JSON as numbers, and keys and strings
  // pass through the UTF-8 repair.
  for (const rf::PrefEntry& e : host.Prefs().List())
    std::visit([&](const auto& v) { prefs[Utf8(e.key)] = Utf8(v); }, e.value);
  world["prefs"] = std::move(prefs);
  return world;
}

void AttachScenarioInput(rf::Host& host, std::shared_ptr<const Scenario> scenario) {
  // Reuses the host's input if it has one, since a second would poll beside the first. The script
  // stays active here, as nothing calls End; the caller steps the frames.
  auto* input = host.Get<ScriptedInput>();
  if (!input) input = host.Add(std::make_unique<ScriptedInput>());
  input->Begin(*scenario);
}

// on_dump must be callable even when the script lists no dumps, because the final one is always
// handed out.
void RunScenario(rf::Host& host, const Scenario& scenario,
                 const std::function<void(int, const Json&)>& on_dump) {
  auto* input = host.Get<ScriptedInput>();
  if (!input) input = host.Add(std::make_unique<ScriptedInput>());
  input->Begin(scenario);
  // Counts from 1 in step with ScriptedInput, so a dump at frame N shows the world after the
  // events of frame N.
  for (int frame = 1; frame <= scenario.frames; ++frame) {
    host.Frame();
    // The list needs no order, and a frame listed twice is dumped once here.
    if (std::find(scenario.dumps.begin(), scenario.dumps.end(), frame) != scenario.dumps.end())
      on_dump(frame, DumpWorld(host));
  }
  // Stops new events if the caller goes on stepping the host.
  input->End();
  // Comes in addition to the listed dumps: 5 frames with dumps [2, 5] give calls for 2, 5 and 5
  // again, and a script of 0 frames gives this one alone.
  on_dump(scenario.frames, DumpWorld(host));
}

}  // namespace rowfire
