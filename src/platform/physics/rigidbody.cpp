/*
 * Collects what game code asks of a body between two physics steps, and registers the body with
 * the current world while it is enabled. Velocities and forces are only stored here for the next
 * step to take, while the position setters write to the node at once. The world pointer is tested
 * before each use, because a body that is not registered still accepts these calls.
 */
#include "platform/physics/rigidbody.h"

#include "platform/physics/component_checks.h"
#include "platform/physics/physics_world.h"

namespace rf {

Rigidbody::~Rigidbody() {
  if (world_) world_->Remove(*this);
}

void Rigidbody::SetVelocity(const Vec3& v) {
  velocity_ = v;
  velocity_changed_ = true;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  angular_velocity_ = w;
  velocity_changed_ = true;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (isKinematic) return;
  // A mass of zero or less counts as 1. Force 10 on mass 2 stores an acceleration of 5.
  const float m = mass > 0.0f ? mass : 1.0f;
  switch (mode) {
    case ForceMode::Force:
      pending_acceleration_ += force / m;
      break;
    case ForceMode::Acceleration:
      pending_acceleration_ += force;
      break;
    case ForceMode::Impulse:
      pending_velocity_change_ += force / m;
      break;
    case ForceMode::VelocityChange:
      pending_velocity_change_ += force;
      break;
  }
}

Vec3 Rigidbody::Position() const {
  return GetNode()->Position();
}
Quat Rigidbody::Rotation() const {
  return GetNode()->Rotation();
}

void Rigidbody::MovePosition(const Vec3& position) {
  GetNode()->SetPosition(position);
}

void Rigidbody::SetPosition(const Vec3& position) {
  GetNode()->SetPosition(position);
  if (world_) world_->Teleported(*this);
}

void Rigidbody::OnEnable() {
  physics::CheckPositive(*this, "mass", mass, 1.0f);
  physics::CheckSize(*this, "drag", drag, 0.0f);
  physics::CheckSize(*this, "angularDrag", angularDrag, 0.05f);
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->Add(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->Remove(*this);
}

}  // namespace rf
