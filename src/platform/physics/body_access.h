#pragma once
// The simulation's view of a body's private state: what code set since the last step, and what
// the step hands back. Only the physics module uses it.
#include "platform/physics/rigidbody.h"

namespace rf::physics {

struct BodyAccess {
  static Vec3& Velocity(Rigidbody& b) { return b.velocity_; }
  static Vec3& AngularVelocity(Rigidbody& b) { return b.angular_velocity_; }
  static Vec3& PendingAcceleration(Rigidbody& b) { return b.pending_acceleration_; }
  static Vec3& PendingVelocityChange(Rigidbody& b) { return b.pending_velocity_change_; }
  static bool& VelocityChanged(Rigidbody& b) { return b.velocity_changed_; }
  static bool& Sleeping(Rigidbody& b) { return b.sleeping_; }
  // Forces and code-set velocities were taken by the step.
  static void ClearPending(Rigidbody& b) {
    b.pending_acceleration_ = Vec3(0.0f);
    b.pending_velocity_change_ = Vec3(0.0f);
    b.velocity_changed_ = false;
  }
};

}  // namespace rf::physics
