/*
 * Registers a collider with the current physics world when enabled and removes it on disable or
 * destruction, using world_ to tell whether it is registered.
 */
#include "platform/physics/collider.h"

#include "platform/physics/component_checks.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace rf {

Collider::~Collider() {
  if (world_) world_->Remove(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
  return GetNode() ? GetNode()->GetComponentInParent<Rigidbody>() : nullptr;
}

void Collider::SetLayer(std::string name) {
  layer = std::move(name);
  // An unregistered collider just stores the name.
  if (world_) world_->LayerChanged(*this);
}

void Collider::OnEnable() {
  physics::CheckFinite(*this, "center", center);
  // kind_ is fixed at construction and decides which downcast is valid; the checks come before
  // registration.
  if (kind_ == Kind::Box)
    physics::CheckSize(*this, "size", static_cast<BoxCollider*>(this)->size, 1.0f);
  if (kind_ == Kind::Sphere)
    physics::CheckSize(*this, "radius", static_cast<SphereCollider*>(this)->radius, 0.5f);
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->Add(*this);
}

void Collider::OnDisable() {
  if (world_) world_->Remove(*this);
}

}  // namespace rf
