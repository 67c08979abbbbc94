#pragma once
// The solid simulation, on Bullet (kept behind this interface: no Bullet type leaves the .cpp).
// It sees only solid colliders: each body that owns some becomes a Bullet rigid body with one
// compound shape, and each solid collider without a body becomes a static object. What it is
// handed every step is compared with what it built, and only what changed is rebuilt, so a
// steady scene costs no allocation and keeps Bullet's contact caches and sleeping bodies.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/physics_world.h"
#include "platform/physics/shapes.h"

namespace rf::physics {

// One solid collider in play this step.
struct SolidPart {
  uint32_t collider_serial = 0;
  uint32_t owner_serial = 0;  // 0: no body, a static object
  Rigidbody* owner = nullptr;
  ShapeKind kind = ShapeKind::Box;
  Vec3 half{0.5f};  // box half extents along its own axes, or the radius in x; world scale applied
  // Shape centre and rotation: relative to the owner's node, or in the world without an owner.
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class SolidWorld {
 public:
  explicit SolidWorld(const PhysicsSettings& settings);
  ~SolidWorld();
  SolidWorld(const SolidWorld&) = delete;
  SolidWorld& operator=(const SolidWorld&) = delete;

  void SetGravity(const Vec3& gravity);
  Vec3 Gravity() const;

  // This step's solid parts (reordered in place). Bodies and static objects whose parts changed
  // are rebuilt; those with no part left are dropped.
  void Sync(std::vector<SolidPart>& parts);
  // Takes the bodies' teleports, velocities and forces, steps once, and writes the dynamic
  // bodies' poses and velocities back. Only bodies handed to the last Sync are touched.
  void Step(float dt);
  // Drops everything (the scene is going away).
  void Clear();

  size_t BodyCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rf::physics
