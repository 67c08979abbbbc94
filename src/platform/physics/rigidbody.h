#pragma once
// A physics body on a node. Dynamic bodies move under velocity, gravity and forces, and write
// their simulated pose back to the node every physics step; kinematic bodies are moved by their
// node's transform only. The colliders on the body's node and below it belong to it (a nearer
// body below takes over its own subtree). Units: metres, seconds, kilograms.
#include "platform/scene/node.h"

namespace rf {

class PhysicsWorld;
namespace physics {
struct BodyAccess;
}

// How AddForce applies its vector: Force (N) and Acceleration (m/s^2) act over the next step;
// Impulse (N s) and VelocityChange (m/s) change the velocity at once, at the next step.
// Force and Impulse are divided by the mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody final : public Component {
 public:
  // Editor-set fields (also read every step, so direct writes take effect).
  float mass = 1.0f;
  float drag = 0.0f;          // linear damping per second
  float angularDrag = 0.05f;  // angular damping per second
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;

  Rigidbody() = default;
  ~Rigidbody() override;

  Vec3 Velocity() const { return velocity_; }
  void SetVelocity(const Vec3& v);
  Vec3 AngularVelocity() const { return angular_velocity_; }  // radians per second
  void SetAngularVelocity(const Vec3& w);

  bool IsKinematic() const { return isKinematic; }
  void SetKinematic(bool kinematic) { isKinematic = kinematic; }
  bool UseGravity() const { return useGravity; }
  void SetUseGravity(bool on) { useGravity = on; }
  float Mass() const { return mass; }
  void SetMass(float m) { mass = m; }

  // Forces of a dynamic body; ignored on kinematic ones. Cleared after each step.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);

  // The body's pose is its node's world pose.
  Vec3 Position() const;
  Quat Rotation() const;
  // Moves the node; its colliders sweep the way from the old position (nothing is skipped).
  void MovePosition(const Vec3& position);
  // Puts the node there without sweeping (a teleport: a respawn, a return to a pool).
  void SetPosition(const Vec3& position);

  // True while the solid simulation rests the body; any push wakes it.
  bool IsSleeping() const { return sleeping_; }

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;
  friend struct physics::BodyAccess;
  Vec3 velocity_{0.0f};
  Vec3 angular_velocity_{0.0f};
  Vec3 pending_acceleration_{0.0f};  // applied over the next step
  Vec3 pending_velocity_change_{0.0f};
  bool velocity_changed_ = false;  // set by code since the last step, so the simulation takes it
  bool sleeping_ = false;
  PhysicsWorld* world_ = nullptr;  // the world this body is registered with, if any
  uint32_t slot_ = 0;
};

}  // namespace rf
