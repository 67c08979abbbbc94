#pragma once
// A scene node: name, tag, active flag, ordered children, a transform and components.
//
// Nodes are owned by their parent (or by the scene for roots, or by a template for the inert
// prototype trees that templates keep). Everything else refers to them through Ref<Node>.
// Rotations are quaternions; the Euler API is in degrees (applied Z, then X, then Y, as the scene
// data and the game's tuning assume).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/object.h"

namespace rf {

class Component;
class Scene;
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Color = glm::vec4;  // r, g, b, a in 0..1
using Mat4 = glm::mat4;

// Euler angles in degrees <-> quaternion, Z then X then Y.
Quat EulerToQuat(const Vec3& degrees);
Vec3 QuatToEuler(const Quat& q);  // each angle in [0, 360)

class Node final : public Object {
 public:
  explicit Node(std::string name = "Node");
  ~Node() override;

  // --- identity
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  // --- activity. A node is active in the hierarchy when it and all its ancestors are active.
  bool ActiveSelf() const { return active_self_; }
  bool ActiveInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);

  // --- hierarchy. Children are kept in sibling order.
  Node* Parent() const { return parent_; }
  size_t ChildCount() const { return children_.size(); }
  Node* Child(size_t index) const;
  const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(-1); }
  // Moves this node under `parent` (nullptr: a root of the same scene), last among its siblings.
  // With keep_world the world position, rotation and scale stay as they were.
  void SetParent(Node* parent, bool keep_world = true);
  // Child by path of names separated by '/' ("Weapons/Gun"); "" or "." is this node.
  Node* Find(std::string_view path) const;
  // Takes ownership of a detached tree as the last child; in a scene the tree is created and
  // enabled before this returns.
  Node* AddChild(std::unique_ptr<Node> child);
  // Removes a child of a detached tree (not in a scene) and hands it over.
  std::unique_ptr<Node> TakeChild(size_t index);
  bool IsDescendantOf(const Node* ancestor) const;
  Node* Root();
  Scene* GetScene() const { return scene_; }

  // --- transform, local to the parent
  const Vec3& LocalPosition() const { return local_position_; }
  const Quat& LocalRotation() const { return local_rotation_; }
  const Vec3& LocalScale() const { return local_scale_; }
  void SetLocalPosition(const Vec3& p) {
    local_position_ = p;
    Touch();
  }
  void SetLocalRotation(const Quat& q) {
    local_rotation_ = glm::normalize(q);
    Touch();
  }
  void SetLocalScale(const Vec3& s) {
    local_scale_ = s;
    Touch();
  }
  Vec3 LocalEuler() const { return QuatToEuler(local_rotation_); }
  void SetLocalEuler(const Vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

  // Changes whenever this node's world transform may have changed: a transform set on it or on an
  // ancestor, or a new parent. Never repeats a value, so a cache of anything derived from the
  // world transform (a collider's world box) is good while the version it was made at holds.
  uint64_t TransformVersion() const {
    uint64_t v = version_;
    for (const Node* n = parent_; n; n = n->parent_) v = v > n->version_ ? v : n->version_;
    return v;
  }

  // --- transform in the world. Both matrices are kept behind the transform version, so asking
  // again for an unmoved node (the renderer does, for every node, every frame) costs a walk up
  // the parent chain and no matrix product.
  const Mat4& LocalMatrix() const;
  const Mat4& WorldMatrix() const;
  Vec3 Position() const;
  void SetPosition(const Vec3& p);
  Quat Rotation() const;
  void SetRotation(const Quat& q);
  Vec3 Euler() const { return QuatToEuler(Rotation()); }
  void SetEuler(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
  Vec3 LossyScale() const;
  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  void Translate(const Vec3& delta) { SetPosition(Position() + delta); }

  // --- components
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  Component* AddComponent(std::unique_ptr<Component> component);
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool include_inactive = false) const;

  // Marked nodes stay when another scene is loaded (roots only).
  bool SurvivesSceneLoad() const { return survives_scene_load_; }

  // True once Destroy was asked for this node or an ancestor; it is removed at the end of frame.
  bool IsDestroyPending() const { return destroy_pending_; }

 private:
  friend class Scene;
  void UpdateActiveInHierarchy(bool parent_active);
  std::unique_ptr<Node> DetachFromParent();
  void AttachTo(Node* parent, std::unique_ptr<Node> self, int index);
  void SetSceneRecursive(Scene* scene);
  void Touch() { version_ = ++transform_clock_; }

  std::string name_;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool survives_scene_load_ = false;
  bool destroy_pending_ = false;
  Node* parent_ = nullptr;  // owner; never dangles while this node lives
  Scene* scene_ = nullptr;  // null for prototype trees kept by templates
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 local_position_{0.0f};
  Quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 local_scale_{1.0f};
  uint64_t version_ = ++transform_clock_;
  mutable Mat4 local_matrix_{1.0f};
  mutable Mat4 world_matrix_{1.0f};
  mutable uint64_t local_matrix_version_ = 0;  // 0: never made (versions start at 1)
  mutable uint64_t world_matrix_version_ = 0;
  static inline uint64_t transform_clock_ = 0;  // one thread; 64 bits never wrap
};

// Shows or hides the node a reference names; a reference to nothing (never set, or to a node
// destroyed since) is left alone, since scene data may leave optional parts out.
inline void SetActive(const Ref<Node>& node, bool active) {
  if (Node* n = node.Get()) n->SetActive(active);
}

}  // namespace rf

#include "platform/scene/component.h"

namespace rf {

bool Component::IsActiveAndEnabled() const {
  return enabled_ && in_scene_list_ && !destroy_pending_ && node_->ActiveInHierarchy();
}

template <class T, class... Args>
T* Node::AddComponent(Args&&... args) {
  return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* Node::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroyPending()) return t;
  return nullptr;
}

template <class T>
T* Node::GetComponentInChildren(bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (const auto& child : children_)
    if (T* t = child->GetComponentInChildren<T>(include_inactive)) return t;
  return nullptr;
}

template <class T>
T* Node::GetComponentInParent() const {
  for (const Node* n = this; n; n = n->parent_)
    if (T* t = n->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
void Node::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : components_)
    if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
}

template <class T>
void Node::GetComponentsInChildren(std::vector<T*>& out, bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return;
  GetComponents(out);
  for (const auto& child : children_) child->GetComponentsInChildren(out, include_inactive);
}

}  // namespace rf
