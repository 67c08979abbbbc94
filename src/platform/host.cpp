/*
 * Owns the running game's state and drives it frame by frame. Creating a host puts it on a list of
 * live hosts and makes it current; the static accessors at the end forward to whichever host is
 * current. Frame() fixes the time values first, then runs input, starts, physics, updates,
 * rendering and cleanup in a set order, and performs a requested scene load last. A load empties
 * the old scene, reads the file into a prototype tree and moves a clone of its children into the
 * scene. Teardown makes the dying host current again until its scene, templates and modules are
 * gone.
 */
#include "platform/host.h"

#include <fmt/format.h>

#include <chrono>
#include <optional>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/core/static_reset.h"
#include "platform/reflect/clone.h"
#include "platform/reflect/codec.h"
#include "platform/reflect/template_library.h"

namespace rf {
namespace {
Host* current_host = nullptr;
// Live hosts, newest last; the newest is current. A host being torn down is made current for
// the duration, so its objects unregister from its own table.
std::vector<Host*>& LiveHosts() {
  // A function-local static is built on first use, so a host may be created at any point of static
  // initialization.
  static std::vector<Host*> hosts;
  return hosts;
}
// The longest real time one frame may count, so that a stall does not become one huge step of game
// time.
constexpr double kMaxFrameTime = 1.0 / 3.0;

// What a scene file sets besides its nodes.
struct SceneSettings {
  std::optional<double> fixed_timestep;
};

// Runs only on a real load. An out-of-range step is a warning and not an issue, so it neither
// fails the load nor shows up in CheckSceneFile(). Without a value the step in use stays.
void ApplySceneSettings(const SceneSettings& settings, TimeState& time) {
  if (!settings.fixed_timestep) return;
  const double step = *settings.fixed_timestep;
  if (step >= kMinFixedTimestep && step <= kMaxFixedTimestep)
    time.fixed_delta_time = static_cast<float>(step);
  else
    log::Warning(fmt::format("scene setting fixedTimestep {} out of range {:g} .. {:g}; keeping {}",
                             step, kMinFixedTimestep, kMaxFixedTimestep, time.fixed_delta_time));
}
}  // namespace

// Initializers run in declaration order, so the seed is read from options_ after the options have
// been moved there.
Host::Host(HostOptions options) : options_(std::move(options)), random_(options_.seed) {
  LiveHosts().push_back(this);
  current_host = this;
  ObjectTable::SetCurrent(&objects_);
  // The host and its object table are already current here, but preferences, templates and scene
  // do not exist yet, so a static reset must not use them.
  RunStaticResets();
  prefs_ = options_.prefs_path.empty() ? PrefsStore::OpenInMemory()
                                       : PrefsStore::Open(options_.prefs_path);
  templates_ = std::make_unique<reflect::TemplateLibrary>();
  scene_ = std::make_unique<Scene>();
}

// The order matters: modules hear of the unload, then the scene, the templates and the modules go.
// All this happens in the body, because the members' own destruction comes after another host's
// object table may have become current.
Host::~Host() {
  current_host = this;
  ObjectTable::SetCurrent(&objects_);
  // The scene goes first, while the modules its components talk to still exist.
  for (auto& m : modules_) m->BeforeSceneUnload();
  scene_.reset();
  templates_->Clear();
  modules_.clear();
  std::erase(LiveHosts(), this);
  // Hosts may die in any order: with A then B alive, destroying A leaves B current, and destroying
  // B gives A back.
  current_host = LiveHosts().empty() ? nullptr : LiveHosts().back();
  ObjectTable::SetCurrent(current_host ? &current_host->objects_ : nullptr);
}

Host& Host::Current() {
  RF_ASSERT(current_host != nullptr, "no host: create an rf::Host before using the game");
  return *current_host;
}

// For code that may run while no host exists, where Current() would assert.
Host* Host::CurrentOrNull() {
  return current_host;
}

namespace {

using Modules = std::vector<std::unique_ptr<Subsystem>>;

// The modules read their own keys; an absent "settings" is an empty one, so that a scene without
// them puts every module back to its defaults.
void ReadModuleSettings(const reflect::Json& settings, reflect::ReadContext& ctx,
                        const Modules& modules, bool apply) {
  for (const auto& m : modules) m->ReadSceneSettings(settings, ctx, apply);
}

void ReadSceneSettings(const reflect::Json& json, reflect::ReadContext& ctx, SceneSettings& out,
                       const Modules& modules, bool apply) {
  const auto it = json.find("settings");
  if (it == json.end()) return ReadModuleSettings(reflect::Json::object(), ctx, modules, apply);
  // The scope holds for the rest of the function, so issues found by the modules and the nested
  // fixedTimestep scope below are reported under "settings".
  reflect::ReadContext::Scope scope(ctx, "settings");
  if (!it->is_object())
    return ctx.Error(std::string("expected an object, found ") + reflect::JsonTypeName(*it));
  ReadModuleSettings(*it, ctx, modules, apply);
  const auto step = it->find("fixedTimestep");
  if (step == it->end()) return;
  reflect::ReadContext::Scope field(ctx, "fixedTimestep");
  // The codec reports a bad value only as an issue, so an unchanged count is what shows that
  // `value` was really read. Otherwise the setting stays absent.
  const size_t before = ctx.IssueCount();
  double value = 0.0;
  reflect::Codec<double>::Read(value, *step, ctx);
  if (ctx.IssueCount() == before) out.fixed_timestep = value;
}

// The scene's nodes and settings, read through the codec: a value of the wrong type is an
// issue with the file and its JSON path.
std::unique_ptr<Node> ReadScene(reflect::TemplateLibrary& templates, const std::string& data_path,
                                const reflect::Json& json, std::vector<reflect::Issue>& issues,
                                SceneSettings& settings, const Modules& modules, bool apply) {
  reflect::ReadContext ctx(data_path, issues, &templates);
  if (!json.is_object()) {
    ctx.Error("a scene is a JSON object");
    return nullptr;
  }
  // Settings issues do not stop the nodes from being read, so one pass gathers both kinds. A tree
  // can therefore come back together with issues, and callers must check both.
  ReadSceneSettings(json, ctx, settings, modules, apply);
  return templates.BuildScene(json, ctx);
}

}  // namespace

bool Host::CheckSceneFile(const std::string& data_path, std::vector<reflect::Issue>& issues) {
  // `issues` may already hold entries from earlier files, so only growth counts as failure.
  // ReadScene() stands left of the && and has added its issues by the time the size is compared.
  const size_t before = issues.size();
  reflect::Json json;
  if (!reflect::ParseFile(data_path, json, issues)) return false;
  SceneSettings settings;
  return ReadScene(*templates_, data_path, json, issues, settings, modules_, false) &&
         issues.size() == before;
}

bool Host::LoadSceneFile(const std::string& data_path) {
  // A listed scene loaded by its file becomes the active one, so that reloading it reloads it.
  for (size_t i = 0; i < options_.scenes.size(); ++i)
    if (options_.scenes[i] == data_path) active_scene_ = static_cast<int>(i);
  last_issues_.clear();
  // The old scene is emptied before the new file is even parsed, and the modules are told while
  // its objects still exist.
  for (auto& m : modules_) m->BeforeSceneUnload();
  scene_->UnloadForSceneLoad();
  reflect::Json json;
  SceneSettings settings;
  std::unique_ptr<Node> prototype;
  if (reflect::ParseFile(data_path, json, last_issues_))
    prototype = ReadScene(*templates_, data_path, json, last_issues_, settings, modules_, true);
  // Any issue refuses the scene, even when a tree was built. AfterSceneLoad() is then not called
  // and the scene stays without the file's nodes.
  if (!prototype || !last_issues_.empty()) {
    for (const auto& issue : last_issues_) log::Error(issue.ToString());
    return false;
  }
  ApplySceneSettings(settings, time_);
  // The tree read from the file serves as a prototype only. The clone's children become the
  // scene's roots in file order, since child 0 is taken each time, and the emptied top node is
  // dropped.
  std::unique_ptr<Node> copy = reflect::CloneTree(*prototype);
  std::vector<std::unique_ptr<Node>> roots;
  while (copy->ChildCount()) roots.push_back(copy->TakeChild(0));
  scene_->AdoptAll(std::move(roots));
  for (auto& m : modules_) m->AfterSceneLoad();
  return true;
}

// A bad index changes nothing: unlike a bad file, it leaves the running scene and the active index
// as they were.
bool Host::LoadScene(int index) {
  if (index < 0 || index >= static_cast<int>(options_.scenes.size())) {
    log::Error("no scene with index " + std::to_string(index));
    return false;
  }
  active_scene_ = index;
  return LoadSceneFile(options_.scenes[index]);
}

Node* Host::Instantiate(const Template& source, std::optional<Vec3> position,
                        std::optional<Quat> rotation, Node* parent) {
  return Instantiate(source.Root(), position, rotation, parent);
}

Node* Host::Instantiate(const Node& source, std::optional<Vec3> position,
                        std::optional<Quat> rotation, Node* parent) {
  std::unique_ptr<Node> copy = reflect::CloneTree(source);
  // Without a position the source's local one is taken as a world position, even under a parent.
  // With a parent at x = 10 and a source at x = 2, the copy ends at world x = 2, local x = -8;
  // InstantiateLocal() would put it at world x = 12.
  const Vec3 world_pos = position.value_or(copy->LocalPosition());
  const Quat world_rot = rotation.value_or(copy->LocalRotation());
  if (parent) {
    // The inverse of the whole world matrix also undoes the parent's scale: world x = 14 under a
    // parent at 10 scaled by 2 becomes local 2. The parent's scale must not be zero. The copy's
    // own scale is left alone.
    copy->SetLocalPosition(Vec3(glm::inverse(parent->WorldMatrix()) * Vec4(world_pos, 1.0f)));
    copy->SetLocalRotation(glm::inverse(parent->Rotation()) * world_rot);
    // The pose is set before attaching, so creation and enable code already sees the final place.
    return parent->AddChild(std::move(copy));
  }
  copy->SetLocalPosition(world_pos);
  copy->SetLocalRotation(world_rot);
  return scene_->Adopt(std::move(copy));
}

Node* Host::InstantiateLocal(const Template& source, Node& parent) {
  return parent.AddChild(reflect::CloneTree(source.Root()));
}

// Turns variable frame time into whole fixed steps and carries the remainder over. With a 0.02 s
// step and 1/60 s frames, the first frame runs no step and the second runs one, leaving about
// 0.0133 s.
void Host::RunPhysicsSteps() {
  const auto t0 = std::chrono::steady_clock::now();
  physics_accumulator_ += time_.delta_time;
  const double step = time_.fixed_delta_time;
  // Kept because delta_time holds the fixed step during each step, so that DeltaTime() is right
  // inside fixed updates, and must be put back for the rest of the frame.
  const float frame_delta = time_.delta_time;
  int steps = 0;
  // A small slack keeps rounding (and a step written as 0.0166667 in the data) from skipping
  // the step of a 1/60 s frame.
  while (physics_accumulator_ + 1e-6 >= step && steps < kMaxPhysicsStepsPerFrame) {
    // Because of the slack this can go slightly below zero; the debt is carried into the next
    // frame.
    physics_accumulator_ -= step;
    ++steps;
    time_.in_fixed_step = true;
    time_.delta_time = time_.fixed_delta_time;
    scene_->RunFixedUpdates();
    for (auto& m : modules_) m->PhysicsStep(time_.fixed_delta_time);
    time_.in_fixed_step = false;
    time_.delta_time = frame_delta;
  }
  // Drops a backlog that the step limit left behind. At 1/60 s steps, a 0.25 s frame owes 15: 8
  // run and the other 7 are forgotten, instead of keeping the following frames at the limit too.
  if (steps == kMaxPhysicsStepsPerFrame && physics_accumulator_ > step) physics_accumulator_ = 0;
  last_physics_ms_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Host::Frame(double real_elapsed) {
  // After the quit notification the managers give out nothing: no game code may run again.
  if (quit_requested_) return;
  // A real 0.5 s pause counts as 1/3 s; at time scale 0.5 the game then advances by about 0.167 s.
  const double unscaled = options_.headless ? 1.0 / 60.0 : std::min(real_elapsed, kMaxFrameTime);
  time_.unscaled_delta_time = static_cast<float>(unscaled);
  time_.delta_time = static_cast<float>(unscaled * time_.time_scale);
  time_.unscaled_time += unscaled;
  time_.time += time_.delta_time;
  ++time_.frame_count;

  // Must come before the modules poll, since they add to the touch count and would otherwise build
  // on last frame's.
  input_.BeginFrame();
  for (auto& m : modules_) m->PollInput(input_);          // 1
  if (quit_requested_) return;                            // the window was closed during input
  scene_->RunStarts();                                    // 2
  RunPhysicsSteps();                                      // 3
  scene_->RunUpdates();                                   // 4
  for (auto& m : modules_) m->Advance(time_.delta_time);  // 5
  scene_->RunTimedRoutines(time_.time);                   // 6
  scene_->RunLateUpdates();                               // 7
  for (auto& m : modules_) m->Render();                   // 8
  // Comes after rendering, so what the flush removes still exists while the modules draw.
  scene_->FlushDestroyed();                               // 9
  prefs_->Poll();  // a locked or failing store retries between frames, never waiting
#if ROWFIRE_VALIDATE
  std::string problem;
  RF_ASSERT(scene_->Validate(&problem), problem.c_str());
#endif
  // Loading waits until no component is in the middle of an update. The request is cleared first,
  // so one made during the load survives for the next frame. Of several requests in a frame, the
  // last wins.
  if (requested_scene_) {
    const int index = *requested_scene_;
    requested_scene_.reset();
    LoadScene(index);
  }
}

void Host::Quit() {
  if (quit_requested_) return;
  // Set before the notification, so a handler that calls Quit() again returns at once and
  // IsQuitting() is already true for it.
  quit_requested_ = true;
  scene_->NotifyApplicationQuit();
}

// --- static accessors --------------------------------------------------------------------------

namespace Time {
// The scaled frame time, or the fixed step while physics steps run.
float DeltaTime() {
  return Host::Current().GetTime().delta_time;
}
float UnscaledDeltaTime() {
  return Host::Current().GetTime().unscaled_delta_time;
}
float FixedDeltaTime() {
  return Host::Current().GetTime().fixed_delta_time;
}
// The sum of the scaled frame times. It stands still at time scale 0 and does not move between the
// physics steps of one frame.
double GameTime() {
  return Host::Current().GetTime().time;
}
float TimeScale() {
  return Host::Current().GetTime().time_scale;
}
// Negative scales become 0. The current frame's delta is already computed, so the change shows
// from the next Frame() on.
void SetTimeScale(float scale) {
  Host::Current().GetTime().time_scale = std::max(0.0f, scale);
}
long FrameCount() {
  return Host::Current().GetTime().frame_count;
}
}  // namespace Time

namespace Application {
// Only stores the wish; Frame() itself does not wait or pace.
void SetTargetFrameRate(int fps) {
  Host::Current().GetTime().target_frame_rate = fps;
}
int TargetFrameRate() {
  return Host::Current().GetTime().target_frame_rate;
}
bool IsQuitting() {
  return Host::Current().QuitRequested();
}
}  // namespace Application

namespace Input {
int TouchCount() {
  return Host::Current().GetInput().touch_count;
}
glm::vec2 TouchDelta() {
  return Host::Current().GetInput().touch_delta;
}
glm::vec2 PointerPosition() {
  return Host::Current().GetInput().pointer_position;
}
bool PointerDown() {
  return Host::Current().GetInput().pointer_down;
}
bool PointerHeld() {
  return Host::Current().GetInput().pointer_held;
}
bool PointerUp() {
  return Host::Current().GetInput().pointer_up;
}
// True only in the frame of the press, while KeyHeld() stays true until release. Key::Count is
// past the end of the bitset, and test() would throw for it.
bool KeyDown(Key k) {
  return Host::Current().GetInput().keys_down.test(static_cast<size_t>(k));
}
bool KeyHeld(Key k) {
  return Host::Current().GetInput().keys_held.test(static_cast<size_t>(k));
}
glm::vec2 ScreenSize() {
  return Host::Current().GetInput().screen_size;
}
}  // namespace Input

namespace Prefs {
int GetInt(std::string_view key, int fallback) {
  return Host::Current().Prefs().GetInt(key, fallback);
}
float GetFloat(std::string_view key, float fallback) {
  return Host::Current().Prefs().GetFloat(key, fallback);
}
std::string GetString(std::string_view key, std::string_view fallback) {
  return Host::Current().Prefs().GetString(key, fallback);
}
bool SetInt(std::string_view key, int value) {
  return Host::Current().Prefs().SetInt(key, value);
}
bool SetFloat(std::string_view key, float value) {
  return Host::Current().Prefs().SetFloat(key, value);
}
void DeleteAll() {
  Host::Current().Prefs().DeleteAll();
}
}  // namespace Prefs

// Seeded from HostOptions, so the same seed and the same order of calls repeat the same numbers.
Random& Random::Current() {
  return Host::Current().GetRandom();
}

}  // namespace rf
