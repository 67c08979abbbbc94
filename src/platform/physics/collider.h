#pragma once
// Colliders: a box or a sphere on a node, following the node's world transform (scale applies).
// A trigger collider reports contacts (OnTriggerEnter/Stay/Exit on the components of its node)
// and never pushes anything; a solid one takes part in the body simulation, and also reports
// contacts with triggers. The collider is on while the component is enabled on an active node.
#include <string>

#include "platform/scene/node.h"

namespace rf {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
 public:
  enum class Kind : uint8_t { Box, Sphere };

  // Editor-set fields.
  Vec3 center{0.0f};  // in the node's local space
  bool isTrigger = false;
  // A name of the scene's collision layers; empty is Default. Set it before the collider is
  // enabled, or through SetLayer.
  std::string layer;

  ~Collider() override;

  Kind GetKind() const { return kind_; }
  // The body on this node or the nearest ancestor; null for a static collider.
  Rigidbody* AttachedRigidbody() const;
  void SetLayer(std::string name);

  void OnEnable() final;
  void OnDisable() final;

 protected:
  explicit Collider(Kind kind) : kind_(kind) {}

 private:
  friend class PhysicsWorld;
  Kind kind_ = Kind::Box;
  PhysicsWorld* world_ = nullptr;  // the world this collider is registered with, if any
  uint32_t slot_ = 0;
};

class BoxCollider final : public Collider {
 public:
  Vec3 size{1.0f};  // full edge lengths, local space
  BoxCollider() : Collider(Kind::Box) {}
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;  // local; the largest axis of the node's scale scales it
  SphereCollider() : Collider(Kind::Sphere) {}
};

}  // namespace rf
