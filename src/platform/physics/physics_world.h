#pragma once
// The physics host module. Each physics step, after the components' FixedUpdate:
//   1. sync: bodies and solid colliders take their nodes' transforms (teleports, tweens, parents);
//   2. bodies move: the solid simulation (Bullet) steps, and bodies without solid colliders are
//      integrated here; dynamic bodies write their pose back to their nodes;
//   3. trigger overlaps: every live collider's swept shape goes through our own grid and the exact
//      shape tests (Bullet never sees triggers). A collider sweeps from where it was at the last
//      step, however it got here (velocity, tween, parent); a collider just enabled sweeps only
//      its body's own motion, and Rigidbody::SetPosition is a teleport that does not sweep;
//   4. delivery: the buffered enter / stay / exit contacts go to the components of each
//      collider's own node, in the order of the colliders' registration.
// Pair rule: a pair is reported when at least one collider is a trigger, at least one side has a
// body on its node or an ancestor and their collision layers meet; two colliders of the same body
// never pair. Colliders with a body on a layer that meets nothing of its own kind (bullets) are
// kept out of the movers' grid and only ask it and the still grid about themselves. A collider that
// leaves (disabled, deactivated, destroyed) ends its contacts at once: each partner that was told
// of the contact gets its exit then, and the leaving collider's node hears nothing more. A node
// deactivated or destroyed in a callback gets no further callbacks in that step. Colliders and
// bodies register themselves when they are enabled; those enabled before the world was installed
// join at its first step.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host.h"
#include "platform/physics/collision_layers.h"

namespace rf {

class Collider;
class Rigidbody;

struct PhysicsSettings {
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  float cell_size = 2.0f;   // trigger grid cell, metres: about twice a typical trigger volume
  float bounciness = 0.4f;  // restitution of every solid collider (pairs multiply)
  float friction = 0.6f;
};

class PhysicsWorld final : public Subsystem {
 public:
  explicit PhysicsWorld(PhysicsSettings settings = {});
  ~PhysicsWorld() override;

  // The world of the current host, or null when there is none.
  static PhysicsWorld* Current();

  void PhysicsStep(float dt) override;
  // Contacts are forgotten without callbacks: the scene's teardown is no contact event.
  void BeforeSceneUnload() override;
  // settings.physicsLayers: the scene's collision layers (only Default without it).
  void ReadSceneSettings(const nlohmann::json& settings, reflect::ReadContext& ctx,
                         bool apply) override;

  // Replaces the layer table; registered colliders find their layers in the new one.
  void SetLayers(const physics::CollisionLayers& layers);
  const physics::CollisionLayers& Layers() const;

  Vec3 Gravity() const;
  void SetGravity(const Vec3& gravity);

  // Wireframes of the enabled colliders, as pairs of world-space points (line segments).
  void DebugLines(std::vector<Vec3>& out_pairs) const;

  struct Stats {
    size_t colliders = 0;     // registered
    size_t bodies = 0;        // registered
    size_t solid_bodies = 0;  // bodies simulated by Bullet (they have solid colliders)
    size_t contacts = 0;      // open trigger contacts after the last step
    long steps = 0;
    double last_step_ms = 0.0;
  };
  Stats GetStats() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  void Teleported(Rigidbody& body);
  void LayerChanged(Collider& collider);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rf
