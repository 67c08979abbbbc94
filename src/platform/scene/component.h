#pragma once
// Base of every behaviour attached to a node.
//
// Lifecycle, driven by the scene: Awake (creation; deferred until the node is first active) ->
// OnEnable -> Start (first frame, before the first Update) -> Update / FixedUpdate / LateUpdate and
// trigger contacts -> OnDisable -> OnDestroy. Deactivating a node disables the components below it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/scene/object.h"

namespace rf {

class Node;
class Collider;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  Node* GetNode() const { return node_; }
  // Type name as registered for the data files ("GateBehaviour"); "" if unregistered.
  const std::string& TypeName() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, in the scene, not being destroyed, on a node that is active in the hierarchy.
  // Defined in node.h, which every user of a component's node includes.
  inline bool IsActiveAndEnabled() const;
  bool IsDestroyPending() const { return destroy_pending_; }
  bool Started() const { return started_; }

  // --- lifecycle; the defaults of Update, FixedUpdate and LateUpdate take the component off the
  // scene's list for that call the first time they run, so only overriders are visited after.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() { wants_update_ = false; }
  virtual void FixedUpdate() { wants_fixed_update_ = false; }
  virtual void LateUpdate() { wants_late_update_ = false; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}

  // --- trigger contacts, with the other collider of the pair. The default OnTriggerStay marks
  // the component as not listening, so contacts whose sides nobody listens to skip their stays.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) { wants_trigger_stay_ = false; }
  virtual void OnTriggerExit(Collider& /*other*/) {}
  bool WantsTriggerStay() const { return wants_trigger_stay_; }
  // Changes whenever a component joins a scene or is enabled: who listens may have changed.
  static uint32_t ListenersVersion() { return listeners_version_; }

 private:
  friend class Scene;
  friend class Node;
  Node* node_ = nullptr;  // owner
  bool enabled_ = true;
  bool awoken_ = false;
  bool enable_called_ = false;  // OnEnable ran and OnDisable has not yet
  bool started_ = false;
  bool destroy_pending_ = false;
  bool in_scene_list_ = false;
  size_t scene_index_ = 0;  // slot in the scene's creation-order list
  bool wants_update_ = true;
  bool wants_fixed_update_ = true;
  bool wants_late_update_ = true;
  bool wants_trigger_stay_ = true;
  static inline uint32_t listeners_version_ = 0;
  // Place in each of the scene's call lists (FixedUpdate, Update, LateUpdate); kNotListed when off.
  static constexpr uint32_t kNotListed = UINT32_MAX;
  uint32_t call_slot_[3] = {kNotListed, kNotListed, kNotListed};
};

namespace detail {
// What dynamic_cast<T*> gave for one dynamic type: the pointer adjustment, or no match.
struct CastMemo {
  const std::type_info* type = nullptr;
  std::ptrdiff_t offset = 0;
  bool match = false;
};
template <class T>
std::vector<CastMemo>& CastMemos() {
  // Facts about types, true for every host: no reset needed.
  static std::vector<CastMemo> memos;
  return memos;
}
}  // namespace detail

// dynamic_cast<T*>(component), remembered per dynamic type. Lookups by type run many times a
// frame over the same few dozen classes, and a failed dynamic_cast compares type names as
// strings; this costs a typeid and a short scan instead.
template <class T>
T* ComponentCast(Component* c) {
  if (!c) return nullptr;
  const std::type_info* type = &typeid(*c);
  std::vector<detail::CastMemo>& memos = detail::CastMemos<T>();
  for (const detail::CastMemo& m : memos)
    if (m.type == type)
      return m.match ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + m.offset) : nullptr;
  T* t = dynamic_cast<T*>(c);
  memos.push_back(
      {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0, t != nullptr});
  return t;
}

}  // namespace rf
