#pragma once
// The live scene: its root nodes, the lifecycle of every component in it, deferred destruction
// and timed routines. Dispatch loops iterate a snapshot and skip what was destroyed meanwhile,
// so callbacks may create, destroy, activate and deactivate freely.
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "platform/scene/node.h"

namespace rf {

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // A new, empty node in the scene (a root when parent is null), created and enabled at once.
  Node* CreateNode(std::string name, Node* parent = nullptr);
  // Adopts a detached tree (for example a clone of a template): it becomes a child of `parent`
  // (or a root), keeping its local transform, and every component in it is created and enabled
  // before this returns.
  Node* Adopt(std::unique_ptr<Node> tree, Node* parent = nullptr);
  // Adopts several trees as roots; all of them are in the scene before any creation call runs,
  // so each component's Awake can find the others (a scene load).
  void AdoptAll(std::vector<std::unique_ptr<Node>> trees);

  // Removes the node (and its subtree) at the end of the frame; with a delay, after that many
  // seconds of game time.
  void Destroy(Node* node);
  void Destroy(Node* node, float delay);
  void Destroy(Component* component);
  // Takes effect now, with OnDisable and OnDestroy. For scene unloads and tests.
  void DestroyImmediate(Node* node);

  void MarkSurvivesSceneLoad(Node* node);

  const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }
  Node* FindRoot(std::string_view name) const;
  // "Root/Child/..." from the scene's roots.
  Node* FindPath(std::string_view path) const;

  // Every component of type T that is enabled on an active node, in creation order.
  template <class T>
  std::vector<T*> FindComponents() const;
  // The same into a caller's buffer (cleared first), for per-frame use without allocating.
  template <class T>
  void FindComponents(std::vector<T*>& out) const;
  template <class T>
  T* FindComponent() const;

  // Runs `action` after `delay` seconds of game time unless `owner` (when given) is destroyed by
  // then. Returns a routine id for CancelRoutine.
  uint64_t Schedule(float delay, Ref<Object> owner, std::function<void()> action);
  void CancelRoutine(uint64_t id);

  // --- frame phases, called by the host in the order of the frame contract
  void RunStarts();
  void RunFixedUpdates();
  void RunUpdates();
  void RunLateUpdates();
  void RunTimedRoutines(double now);
  void FlushDestroyed();
  void NotifyApplicationQuit();
  // Destroys every root that does not survive scene loads, now.
  void UnloadForSceneLoad();

  size_t ComponentCount() const { return live_components_; }
  size_t NodeCount() const;
  double Now() const { return now_; }

  // --- called by Node and Component when the tree changes
  void OnComponentAdded(Component* component);
  void OnActiveChanged(Node* node);
  void OnEnabledChanged(Component* component);

  // Checks the scene-tree links (parents, scene pointers, component lists); expensive.
  bool Validate(std::string* problem = nullptr) const;

 private:
  struct Routine {
    double due = 0;
    uint64_t id = 0;
    Ref<Object> owner;
    std::function<void()> action;
  };
  struct RoutineLater {
    bool operator()(const Routine& a, const Routine& b) const {
      return a.due != b.due ? a.due > b.due : a.id > b.id;
    }
  };

  void Register(Node* tree);
  void OnComponentAddedQuiet(Component* c);
  void Activate(Component* c);
  void Deactivate(Component* c);
  void RefreshTree(Node* node);
  void CallDisable(Node* node);
  void CallDestroy(Node* node);
  void Unlist(Node* node);
  void Unlist(Component* c);
  void MarkPending(Node* node);
  std::unique_ptr<Node> TakeOut(Node* node);
  // The per-step and per-frame calls, each with its own list in creation order.
  enum CallKind { kFixedUpdateCall, kUpdateCall, kLateUpdateCall, kCallKinds };
  struct CallList {
    std::vector<Component*> items;  // null where one left
    // Bit i: items[i] is started and enabled, so a pass skips parked copies (the pool's idle
    // bullets) without touching them. Set on every change into that state; cleared lazily.
    std::vector<uint64_t> ready;
    size_t holes = 0;
  };
  void RunCalls(CallKind kind);
  void CompactCalls();
  void MarkReady(Component* c);
  void UnmarkReady(Component* c);

  // Components by queried type, in creation order, so that finding the few canvases or cameras
  // of a scene does not look at every component in it. A list is made at the first query of its
  // type and kept up to date as components come and go.
  struct TypedList {
    const void* key = nullptr;  // one per queried type
    bool (*matches)(Component*) = nullptr;
    std::vector<Component*> items;  // null where one left
    size_t holes = 0;
  };
  template <class T>
  const std::vector<Component*>& ListOf() const;
  const std::vector<Component*>& AddTypedList(const void* key, bool (*matches)(Component*)) const;
  void CompactTypedLists();

  std::vector<std::unique_ptr<Node>> roots_;
  std::vector<Component*> components_;         // creation order; null where one was removed
  std::vector<Ref<Component>> pending_start_;  // handles: entries may die before their Start
  std::vector<Ref<Component>> start_batch_;
  std::vector<Ref<Node>> destroy_nodes_;
  std::vector<Ref<Component>> destroy_components_;
  std::priority_queue<Routine, std::vector<Routine>, RoutineLater> routines_;
  std::vector<uint64_t> cancelled_;
  uint64_t next_routine_ = 1;
  double now_ = 0;
  size_t live_components_ = 0;
  size_t holes_ = 0;  // null entries of components_
  CallList calls_[kCallKinds];
  mutable std::vector<TypedList> typed_;

  friend class Node;
};

template <class T>
const std::vector<Component*>& Scene::ListOf() const {
  static constexpr char kKey = 0;
  for (const TypedList& list : typed_)
    if (list.key == &kKey) return list.items;
  return AddTypedList(&kKey, [](Component* c) { return ComponentCast<T>(c) != nullptr; });
}

template <class T>
void Scene::FindComponents(std::vector<T*>& out) const {
  out.clear();
  for (Component* c : ListOf<T>())
    if (c && c->IsActiveAndEnabled()) out.push_back(ComponentCast<T>(c));
}

template <class T>
std::vector<T*> Scene::FindComponents() const {
  std::vector<T*> out;
  FindComponents(out);
  return out;
}

template <class T>
T* Scene::FindComponent() const {
  for (Component* c : ListOf<T>())
    if (c && c->IsActiveAndEnabled()) return ComponentCast<T>(c);
  return nullptr;
}

}  // namespace rf
