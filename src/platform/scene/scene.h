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
    bool has_holes = false;
  };
  void RunCalls(CallKind kind);
  void CompactCalls();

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
  bool has_holes_ = false;
  CallList calls_[kCallKinds];

  friend class Node;
};

template <class T>
void Scene::FindComponents(std::vector<T*>& out) const {
  out.clear();
  for (Component* c : components_)
    if (c && c->IsActiveAndEnabled())
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
}

template <class T>
std::vector<T*> Scene::FindComponents() const {
  std::vector<T*> out;
  FindComponents(out);
  return out;
}

template <class T>
T* Scene::FindComponent() const {
  for (Component* c : components_)
    if (c && c->IsActiveAndEnabled())
      if (auto* t = dynamic_cast<T*>(c)) return t;
  return nullptr;
}

}  // namespace rf
