#pragma once
// The one object that owns a running game: scene, time, input, preferences, random numbers,
// templates and the host modules (physics, tweens, rendering, ...). Game code reaches it through
// static accessors bound to the current host. Creating a host makes it current and resets every
// static cache of the game, so tests can build, run and drop hosts many times in one process.
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/reflect/codec_fwd.h"
#include "platform/reflect/template.h"
#include "platform/scene/scene.h"
#include "platform/time.h"

namespace rf {

// A host module that takes part in the frame. Every hook is optional.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void PollInput(InputState& /*input*/) {}  // frame step 1
  virtual void PhysicsStep(float /*dt*/) {}         // step 3, after the components' FixedUpdate
  virtual void Advance(float /*dt*/) {}             // step 5 (tweens)
  virtual void Render() {}                          // step 8
  virtual void BeforeSceneUnload() {}               // a scene load is about to destroy the scene
  virtual void AfterSceneLoad() {}
  // The "settings" object of a scene file being read (empty when it has none), for the keys this
  // module owns; problems go to `ctx`. `apply`: the scene is being loaded, not only checked.
  virtual void ReadSceneSettings(const nlohmann::json& /*settings*/, reflect::ReadContext& /*ctx*/,
                                 bool /*apply*/) {}
};

struct HostOptions {
  bool headless = true;
  uint64_t seed = 1;
  // Preference file; empty keeps preferences in memory only.
  std::filesystem::path prefs_path;
  // Scene files by index ("scenes/game.json").
  std::vector<std::string> scenes;
};

// A frame runs at most this many physics steps; a smaller fixed step than a 60 fps frame's
// share of them would leave the physics behind for good.
inline constexpr int kMaxPhysicsStepsPerFrame = 8;
inline constexpr double kMinFixedTimestep = 1.0 / (60.0 * kMaxPhysicsStepsPerFrame);
inline constexpr double kMaxFixedTimestep = 0.1;

class Host {
 public:
  explicit Host(HostOptions options = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  static Host& Current();
  static Host* CurrentOrNull();

  Scene& GetScene() { return *scene_; }
  TimeState& GetTime() { return time_; }
  InputState& GetInput() { return input_; }
  PrefsStore& Prefs() { return *prefs_; }
  Random& GetRandom() { return random_; }
  reflect::TemplateLibrary& Templates() { return *templates_; }  // template_library.h
  ObjectTable& Objects() { return objects_; }
  const HostOptions& Options() const { return options_; }
  bool Headless() const { return options_.headless; }

  // Host modules, one per type (found by the type given here: Add<Interface>(impl) for a module
  // reached through its interface); frame hooks run in the order they were added.
  template <class T>
  T* Add(std::unique_ptr<T> module) {
    T* raw = module.get();
    by_type_[typeid(T)] = raw;
    modules_.push_back(std::move(module));
    return raw;
  }
  template <class T>
  T* Get() const {
    auto it = by_type_.find(typeid(T));
    return it == by_type_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // --- scenes
  // Loads the scene with that index now (end-of-frame semantics are the caller's). False, with
  // the problems logged, when the file is missing or bad; the old scene is gone either way.
  bool LoadScene(int index);
  // Loads a scene file directly (tests, tools); a file of the scene list becomes the active scene.
  bool LoadSceneFile(const std::string& data_path);
  // Reads a scene file and every template it places without touching the running scene. False,
  // with the problems added to `issues`, when it would not load.
  bool CheckSceneFile(const std::string& data_path, std::vector<reflect::Issue>& issues);
  void RequestSceneLoad(int index) { requested_scene_ = index; }
  void ReloadActiveScene() { RequestSceneLoad(active_scene_); }
  int ActiveSceneIndex() const { return active_scene_; }
  const std::vector<reflect::Issue>& LastLoadIssues() const { return last_issues_; }

  // --- objects
  // Copies a template into the scene; creation and enable of the whole copy run before return.
  // Position and rotation are in world space; without them the template's own are kept.
  Node* Instantiate(const Template& source, std::optional<Vec3> position = {},
                    std::optional<Quat> rotation = {}, Node* parent = nullptr);
  Node* Instantiate(const Node& source, std::optional<Vec3> position = {},
                    std::optional<Quat> rotation = {}, Node* parent = nullptr);
  // Copies a template under `parent` keeping the template's own local position, rotation and
  // scale (a layout under its new parent), not its world pose.
  Node* InstantiateLocal(const Template& source, Node& parent);

  // --- frame
  // One frame. `real_elapsed` is the wall time since the last frame; headless hosts ignore it
  // and advance exactly 1/60 s.
  void Frame(double real_elapsed = 1.0 / 60.0);
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Raises the quit notification once. No game code runs after it: the rest of a frame whose
  // input step quit is skipped, and later frames do nothing.
  void Quit();
  bool QuitRequested() const { return quit_requested_; }

  // Host modules' timing, for the debug overlay.
  double LastPhysicsMs() const { return last_physics_ms_; }

 private:
  void RunPhysicsSteps();

  HostOptions options_;
  ObjectTable objects_;
  TimeState time_;
  InputState input_;
  Random random_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<reflect::TemplateLibrary> templates_;
  std::vector<std::unique_ptr<Subsystem>> modules_;
  std::unordered_map<std::type_index, Subsystem*> by_type_;
  std::unique_ptr<Scene> scene_;
  double physics_accumulator_ = 0.0;
  int active_scene_ = 0;
  std::optional<int> requested_scene_;
  bool quit_requested_ = false;
  double last_physics_ms_ = 0.0;
  std::vector<reflect::Issue> last_issues_;
};

// The preference store of the current host.
namespace Prefs {
int GetInt(std::string_view key, int fallback = 0);
float GetFloat(std::string_view key, float fallback = 0.0f);
std::string GetString(std::string_view key, std::string_view fallback = {});
bool SetInt(std::string_view key, int value);  // false when the value did not reach the file
bool SetFloat(std::string_view key, float value);
void DeleteAll();
}  // namespace Prefs

}  // namespace rf
