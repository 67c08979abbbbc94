/*
 * Keeps a tree in which parents own their children and the scene owns the roots. Each transform
 * change stamps its node from a shared clock, and the matrix getters rebuild their cached result
 * only when the stamp they depend on has changed. Re-parenting detaches the node, attaches it and
 * recomputes activity before the scene is told, so the scene meets links and flags that agree.
 */
#include "platform/scene/node.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/core/assert.h"
#include "platform/scene/scene.h"

namespace rf {

Quat EulerToQuat(const Vec3& d) {
  const Vec3 r = glm::radians(d);
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

namespace {
float Wrap360(float deg) {
  float w = std::fmod(deg, 360.0f);
  if (w < 0) w += 360.0f;
  // A tiny negative angle such as -0.000001 rounds to exactly 360 in the addition above; this
  // turns it into 0.
  if (w >= 360.0f) w -= 360.0f;
  return w;
}
}  // namespace

Vec3 QuatToEuler(const Quat& q) {
  // Inverse of Y * X * Z: the rotation matrix's third column and second row give X directly.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // glm indexes the column first, so m[2] is (cos X sin Y, -sin X, cos X cos Y). The common cos X
  // cancels in the atan2 calls below.
  const float sx = -m[2][1];
  float x, y, z;
  if (std::abs(sx) < 0.9999f) {
    x = std::asin(std::clamp(sx, -1.0f, 1.0f));
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: put everything into Y
    // With X at 90 degrees, Y and Z turn about the same axis and only their difference survives: Y
    // 50, Z 20 comes back as Y 30, Z 0. At -90 it is their sum.
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  // Children first, so that a child never outlives the parent pointer it holds.
  children_.clear();
  components_.clear();
}

void Node::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  const bool parent_active = parent_ ? parent_->active_in_hierarchy_ : true;
  // Under an inactive parent the effective state stays false either way. The stored flag takes
  // effect when UpdateActiveInHierarchy next comes down from the parent.
  if (parent_active == false) return;
  UpdateActiveInHierarchy(parent_active);
  if (scene_) scene_->OnActiveChanged(this);
}

void Node::UpdateActiveInHierarchy(bool parent_active) {
  active_in_hierarchy_ = parent_active && active_self_;
  for (auto& child : children_) child->UpdateActiveInHierarchy(active_in_hierarchy_);
}

Node* Node::Child(size_t index) const {
  RF_ASSERT(index < children_.size(), "child index out of range");
  return index < children_.size() ? children_[index].get() : nullptr;
}

int Node::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  // A node with neither parent nor scene searched its own children, where it cannot be, and gets
  // 0.
  return 0;
}

void Node::SetSiblingIndex(int index) {
  auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [&](auto& n) { return n.get() == this; });
  if (it == list->end()) return;
  // Ownership moves out first, so the erase destroys an empty pointer and not this node.
  std::unique_ptr<Node> self = std::move(*it);
  list->erase(it);
  const int n = static_cast<int>(list->size());
  // The index counts places after removal: in A B C D, moving A to 2 gives B C A D. Negative or
  // too large means last.
  const int at = (index < 0 || index > n) ? n : index;
  list->insert(list->begin() + at, std::move(self));
}

std::unique_ptr<Node> Node::DetachFromParent() {
  auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  RF_ASSERT(list != nullptr, "detaching a node that nothing owns");
  auto it = std::find_if(list->begin(), list->end(), [&](auto& n) { return n.get() == this; });
  RF_ASSERT(it != list->end(), "node missing from its owner's child list");
  std::unique_ptr<Node> self = std::move(*it);
  list->erase(it);
  // scene_ stays set, because AttachTo reaches the root list through it when the new parent is
  // null.
  parent_ = nullptr;
  Touch();
  return self;
}

void Node::AttachTo(Node* parent, std::unique_ptr<Node> self, int index) {
  parent_ = parent;
  Touch();
  auto& list = parent ? parent->children_ : scene_->roots_;
  const int n = static_cast<int>(list.size());
  const int at = (index < 0 || index > n) ? n : index;
  list.insert(list.begin() + at, std::move(self));
}

void Node::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& child : children_) child->SetSceneRecursive(scene);
}

void Node::SetParent(Node* parent, bool keep_world) {
  RF_ASSERT(parent != this && !(parent && parent->IsDescendantOf(this)),
            "a node cannot become its own descendant");
  // A child given its present parent keeps its place, while a root given null goes on and moves to
  // the end of the roots.
  if (parent == parent_ && parent) return;
  RF_ASSERT(!parent || parent->scene_ == scene_, "re-parenting across scenes");
  // Copied before detaching, since WorldMatrix returns a reference to a cache that the move makes
  // stale.
  const Mat4 world = WorldMatrix();
  const bool was_active = active_in_hierarchy_;
  std::unique_ptr<Node> self = DetachFromParent();
  AttachTo(parent, std::move(self), -1);
  if (keep_world) {
    // Cancels the new parent's transform: under an unrotated, unscaled parent at x = 10, a world x
    // of 12 becomes a local 2.
    const Mat4 local = parent ? glm::inverse(parent->WorldMatrix()) * world : world;
    Vec3 skew;
    Vec4 persp;
    glm::decompose(local, local_scale_, local_rotation_, local_position_, skew, persp);
    local_rotation_ = glm::normalize(local_rotation_);
    // decompose wrote the fields directly, bypassing the setters that stamp the node.
    Touch();
  }
  UpdateActiveInHierarchy(parent ? parent->active_in_hierarchy_ : true);
  if (scene_ && was_active != active_in_hierarchy_) scene_->OnActiveChanged(this);
}

// Takes one name at a time, and the first match in sibling order wins. Empty parts are skipped, so
// "A//B/" equals "A/B"; ".." climbs. A missing name or a climb past the root gives null.
Node* Node::Find(std::string_view path) const {
  const Node* at = this;
  while (!path.empty() && at) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      at = at->parent_;
      continue;
    }
    const Node* next = nullptr;
    for (const auto& child : at->children_)
      if (child->name_ == part) {
        next = child.get();
        break;
      }
    at = next;
  }
  return const_cast<Node*>(at);
}

Node* Node::AddChild(std::unique_ptr<Node> child) {
  RF_ASSERT(child && !child->parent_ && !child->scene_, "adding a child that is already owned");
  if (scene_) return scene_->Adopt(std::move(child), this);
  Node* raw = child.get();
  raw->parent_ = this;
  raw->Touch();
  children_.push_back(std::move(child));
  // The tree may have been built as active and now hang under an inactive parent.
  raw->UpdateActiveInHierarchy(active_in_hierarchy_);
  return raw;
}

std::unique_ptr<Node> Node::TakeChild(size_t index) {
  RF_ASSERT(!scene_ && index < children_.size(), "TakeChild is for detached trees");
  std::unique_ptr<Node> child = std::move(children_[index]);
  children_.erase(children_.begin() + static_cast<long>(index));
  child->parent_ = nullptr;
  child->Touch();
  // With no parent above it, only the child's own flag decides whether it is active.
  child->UpdateActiveInHierarchy(true);
  return child;
}

bool Node::IsDescendantOf(const Node* ancestor) const {
  for (const Node* n = parent_; n; n = n->parent_)
    if (n == ancestor) return true;
  return false;
}

Node* Node::Root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

const Mat4& Node::LocalMatrix() const {
  if (local_matrix_version_ != version_) {
    Mat4 m = glm::translate(Mat4(1.0f), local_position_);
    m *= glm::mat4_cast(local_rotation_);
    local_matrix_ = glm::scale(m, local_scale_);
    local_matrix_version_ = version_;
  }
  return local_matrix_;
}

const Mat4& Node::WorldMatrix() const {
  const uint64_t version = TransformVersion();
  // The version is the newest stamp up to the root. With the parent at 7 and this node at 4 it is
  // 7; moving the parent raises it and forces a rebuild here, while the local matrix made at 4
  // stays good.
  if (world_matrix_version_ != version) {
    world_matrix_ = parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
    world_matrix_version_ = version;
  }
  return world_matrix_;
}

Vec3 Node::Position() const {
  // Uses the parent's matrix alone, so reading a position does not build this node's own.
  return parent_ ? Vec3(parent_->WorldMatrix() * Vec4(local_position_, 1.0f)) : local_position_;
}

void Node::SetPosition(const Vec3& p) {
  SetLocalPosition(parent_ ? Vec3(glm::inverse(parent_->WorldMatrix()) * Vec4(p, 1.0f)) : p);
}

Quat Node::Rotation() const {
  // Composed from the stored quaternions, not taken from a matrix, so scale never mixes in.
  return parent_ ? parent_->Rotation() * local_rotation_ : local_rotation_;
}

void Node::SetRotation(const Quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

Vec3 Node::LossyScale() const {
  // Multiplies axis by axis without regard to rotation: 2 under 3 gives 6.
  return parent_ ? parent_->LossyScale() * local_scale_ : local_scale_;
}

Vec3 Node::TransformPoint(const Vec3& local) const {
  return Vec3(WorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Node::InverseTransformPoint(const Vec3& world) const {
  return Vec3(glm::inverse(WorldMatrix()) * Vec4(world, 1.0f));
}

Component* Node::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->node_ = this;
  components_.push_back(std::move(component));
  // Comes last, so that the scene receives a component that already has its node and its owner.
  if (scene_) scene_->OnComponentAdded(c);
  return c;
}

}  // namespace rf
