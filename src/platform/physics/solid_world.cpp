/*
 * Mirrors solid colliders in a Bullet world and carries poses and velocities between its bodies
 * and the nodes. Sync comes first: it groups the parts by owner, creates, updates or drops the
 * Bullet objects and refreshes the owner pointers that Step uses. Step then pushes node and script
 * changes in, simulates, and pulls the results out. Each body remembers the pose it last wrote,
 * which is how the next push tells a move by code from the simulation's own.
 */
#include "platform/physics/solid_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/body_access.h"
#include "platform/physics/rigidbody.h"

namespace rf::physics {
namespace {

constexpr float kPoseTolerance = 1e-5f;
constexpr float kDefaultMargin = 0.04f;
constexpr float kRollingFriction = 0.02f;  // so that round debris comes to rest as well
// Bullet sub-steps per physics step: a piece falling a few metres sinks into the floor by up to
// one sub-step of travel before it is pushed out.
constexpr int kSubSteps = 2;

btVector3 ToBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}
btTransform ToBt(const Vec3& p, const Quat& q) {
  return btTransform(ToBt(q), ToBt(p));
}

bool SamePose(const Pose& a, const Pose& b) {
  // q and -q are the same rotation, hence the absolute value of the dot product.
  return glm::all(glm::lessThanEqual(glm::abs(a.position - b.position), Vec3(kPoseTolerance))) &&
         std::abs(glm::dot(a.rotation, b.rotation)) >= 1.0f - 1e-7f;
}

bool SamePart(const SolidPart& a, const SolidPart& b) {
  return a.collider_serial == b.collider_serial && a.kind == b.kind &&
         glm::all(glm::lessThanEqual(glm::abs(a.half - b.half), Vec3(kPoseTolerance))) &&
         glm::all(glm::lessThanEqual(glm::abs(a.position - b.position), Vec3(kPoseTolerance))) &&
         std::abs(glm::dot(a.rotation, b.rotation)) >= 1.0f - 1e-7f;
}

std::unique_ptr<btCollisionShape> MakeShape(const SolidPart& part) {
  const float smallest = part.kind == ShapeKind::Sphere
                             ? part.half.x
                             : std::min({part.half.x, part.half.y, part.half.z});
  std::unique_ptr<btCollisionShape> shape;
  if (part.kind == ShapeKind::Sphere)
    shape = std::make_unique<btSphereShape>(std::max(part.half.x, 1e-4f));
  else
    shape = std::make_unique<btBoxShape>(ToBt(glm::max(part.half, Vec3(1e-4f))));
  // Thin boxes get a smaller margin: a half extent of 0.05 gives 0.01 instead of 0.04. A sphere's
  // margin is its radius, so it is left alone.
  if (part.kind == ShapeKind::Box) shape->setMargin(std::min(kDefaultMargin, 0.2f * smallest));
  return shape;
}

// The body settings that need a rebuild when they change.
struct BuiltConfig {
  bool kinematic = false;
  float mass = 1.0f;
  bool operator==(const BuiltConfig&) const = default;
};

BuiltConfig ConfigOf(const Rigidbody& rb) {
  // AddForce falls back to 1 in the same way, and the two must agree, because Push multiplies by
  // this mass what AddForce divided.
  return {rb.isKinematic, rb.mass > 0.0f ? rb.mass : 1.0f};
}

}  // namespace

struct SolidWorld::Impl {
  // Bullet keeps plain pointers to the shapes, compound and motion state, so these members stand
  // before body and are destroyed after it.
  struct Body {
    uint32_t owner_serial = 0;
    Rigidbody* owner = nullptr;  // refreshed by every Sync; not touched outside a step
    std::vector<SolidPart> parts;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    BuiltConfig config;
    Pose written;  // the node's pose as the last step left it
    bool seen = false;
  };
  struct Static {
    SolidPart part;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    bool seen = false;
  };

  explicit Impl(const PhysicsSettings& s)
      : settings(s),
        dispatcher(&configuration),
        world(&dispatcher, &broadphase, &solver, &configuration) {
    world.setGravity(ToBt(s.gravity));
  }
  // Objects must leave the world while it still exists and before they are freed, since it holds
  // only pointers to them.
  ~Impl() { Clear(); }

  void Clear() {
    for (auto& b : bodies) world.removeRigidBody(b->body.get());
    for (auto& s : statics) world.removeCollisionObject(s->object.get());
    bodies.clear();
    statics.clear();
  }

  Body* FindBody(uint32_t serial) {
    auto it = std::lower_bound(bodies.begin(), bodies.end(), serial,
                               [](const auto& b, uint32_t s) { return b->owner_serial < s; });
    return it != bodies.end() && (*it)->owner_serial == serial ? it->get() : nullptr;
  }
  Static* FindStatic(uint32_t serial) {
    auto it =
        std::lower_bound(statics.begin(), statics.end(), serial,
                         [](const auto& s, uint32_t k) { return s->part.collider_serial < k; });
    return it != statics.end() && (*it)->part.collider_serial == serial ? it->get() : nullptr;
  }

  void SyncStatic(const SolidPart& part);
  void SyncBody(const SolidPart* first, const SolidPart* last);
  void BuildBody(Body& b);
  void DropBody(Body& b) {
    if (b.body) world.removeRigidBody(b.body.get());
    b.body.reset();
    b.motion.reset();
    b.compound.reset();
    b.shapes.clear();
  }
  void ApplySettings(Body& b);
  void Push(Body& b);
  void Pull(Body& b);

  PhysicsSettings settings;
  // The world points to these four, so they are declared before it and outlive it.
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  std::vector<std::unique_ptr<Body>> bodies;     // by owner serial
  std::vector<std::unique_ptr<Static>> statics;  // by collider serial
};

// Takes the cheapest of three ways: nothing for an unchanged part, a new transform for a moved
// one, a new object for a new or reshaped one.
void SolidWorld::Impl::SyncStatic(const SolidPart& part) {
  Static* s = FindStatic(part.collider_serial);
  if (s && SamePart(s->part, part)) {
    // The stored part is not updated here, so slow drift adds up until it passes the tolerance.
    s->seen = true;
    return;
  }
  if (s && s->part.kind == part.kind && glm::all(glm::equal(s->part.half, part.half))) {
    s->part = part;  // moved only: a tween or a parent carried it
    s->object->setWorldTransform(ToBt(part.position, part.rotation));
    s->seen = true;
    return;
  }
  if (!s) {
    auto fresh = std::make_unique<Static>();
    fresh->part.collider_serial = part.collider_serial;
    auto at =
        std::lower_bound(statics.begin(), statics.end(), part.collider_serial,
                         [](const auto& x, uint32_t k) { return x->part.collider_serial < k; });
    s = statics.insert(at, std::move(fresh))->get();
  } else {
    world.removeCollisionObject(s->object.get());
  }
  s->part = part;
  s->shape = MakeShape(part);
  s->object = std::make_unique<btCollisionObject>();
  s->object->setCollisionShape(s->shape.get());
  s->object->setWorldTransform(ToBt(part.position, part.rotation));
  s->object->setFriction(settings.friction);
  s->object->setRestitution(settings.bounciness);
  s->object->setRollingFriction(kRollingFriction);
  // Leaving the static group out of the mask keeps still colliders from pairing with each other.
  world.addCollisionObject(s->object.get(), btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  s->seen = true;
}

void SolidWorld::Impl::SyncBody(const SolidPart* first, const SolidPart* last) {
  Body* b = FindBody(first->owner_serial);
  if (!b) {
    auto fresh = std::make_unique<Body>();
    fresh->owner_serial = first->owner_serial;
    auto at = std::lower_bound(bodies.begin(), bodies.end(), first->owner_serial,
                               [](const auto& x, uint32_t s) { return x->owner_serial < s; });
    b = bodies.insert(at, std::move(fresh))->get();
  }
  b->owner = first->owner;
  b->seen = true;
  const size_t n = static_cast<size_t>(last - first);
  // A new entry has no body yet and so gets built. Parts arrive sorted by collider serial, which
  // lets them be compared index by index; a single difference rebuilds the whole body.
  bool same = b->body && b->parts.size() == n && b->config == ConfigOf(*b->owner);
  for (size_t i = 0; same && i < n; ++i) same = SamePart(b->parts[i], first[i]);
  if (same) return;
  b->parts.assign(first, last);
  BuildBody(*b);
}

void SolidWorld::Impl::BuildBody(Body& b) {
  DropBody(b);
  Rigidbody& rb = *b.owner;
  b.config = ConfigOf(rb);
  b.compound = std::make_unique<btCompoundShape>(false);
  for (const SolidPart& part : b.parts) {
    b.shapes.push_back(MakeShape(part));
    b.compound->addChildShape(ToBt(part.position, part.rotation), b.shapes.back().get());
  }
  const Pose pose = WorldPose(*rb.GetNode());
  // Recorded at once, or the next push would take the starting pose for a move by code.
  b.written = pose;
  b.motion = std::make_unique<btDefaultMotionState>(ToBt(pose.position, pose.rotation));
  const float mass = b.config.kinematic ? 0.0f : b.config.mass;
  btVector3 inertia(0, 0, 0);
  if (mass > 0.0f) b.compound->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, b.motion.get(), b.compound.get(), inertia);
  info.m_friction = settings.friction;
  info.m_restitution = settings.bounciness;
  info.m_rollingFriction = kRollingFriction;
  b.body = std::make_unique<btRigidBody>(info);
  // Otherwise adding the body to the world would give it the world's gravity, whatever useGravity
  // says; ApplySettings sets it per body.
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (b.config.kinematic) {
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Bullet reads a kinematic body's motion state only while the body is awake.
    b.body->setActivationState(DISABLE_DEACTIVATION);
  }
  // Small fast pieces (a thrown bullet) must not pass through the floor.
  btVector3 lo, hi;
  b.compound->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 extent = (hi - lo) * 0.5f;
  const float smallest = std::min({extent.x(), extent.y(), extent.z()});
  // Beyond this travel per sub-step Bullet sweeps a sphere along the path: a smallest half extent
  // of 0.05 m sweeps from 0.05 m on, with radius 0.025 m.
  b.body->setCcdMotionThreshold(smallest);
  b.body->setCcdSweptSphereRadius(0.5f * smallest);
  world.addRigidBody(b.body.get());
  ApplySettings(b);
  // Pull has saved the last velocities in the component, so a body rebuilt in flight keeps its
  // motion.
  b.body->setLinearVelocity(ToBt(BodyAccess::Velocity(rb)));
  b.body->setAngularVelocity(ToBt(BodyAccess::AngularVelocity(rb)));
}

// The settings that Bullet takes without a rebuild.
void SolidWorld::Impl::ApplySettings(Body& b) {
  const Rigidbody& rb = *b.owner;
  const btVector3 gravity = rb.useGravity ? world.getGravity() : btVector3(0, 0, 0);
  if (b.body->getGravity() != gravity) b.body->setGravity(gravity);
  // Bullet's damping runs from 0 to 1, and 1 already takes all the velocity, so a drag of 3 acts
  // like 1.
  const float lin = std::clamp(rb.drag, 0.0f, 1.0f), ang = std::clamp(rb.angularDrag, 0.0f, 1.0f);
  if (b.body->getLinearDamping() != lin || b.body->getAngularDamping() != ang)
    b.body->setDamping(lin, ang);
  const btVector3 factor = rb.freezeRotation ? btVector3(0, 0, 0) : btVector3(1, 1, 1);
  if (b.body->getAngularFactor() != factor) b.body->setAngularFactor(factor);
}

void SolidWorld::Impl::Push(Body& b) {
  Rigidbody& rb = *b.owner;
  if (!(b.config == ConfigOf(rb))) BuildBody(b);
  ApplySettings(b);
  const Pose pose = WorldPose(*rb.GetNode());
  btRigidBody& body = *b.body;
  if (b.config.kinematic) {
    // Bullet works out the velocity from the change of pose, which lets the body push others.
    // Pending forces are dropped so that they do not act if it turns dynamic later.
    b.motion->setWorldTransform(ToBt(pose.position, pose.rotation));
    BodyAccess::ClearPending(rb);
    return;
  }
  if (!SamePose(pose, b.written)) {  // code moved the node: the body follows
    const btTransform t = ToBt(pose.position, pose.rotation);
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    b.motion->setWorldTransform(t);
    body.activate(true);
  }
  // A set velocity goes in before the changes are added: SetVelocity 3 and a change of 2 give 5,
  // in whichever order they were called.
  if (BodyAccess::VelocityChanged(rb)) {
    body.setLinearVelocity(ToBt(BodyAccess::Velocity(rb)));
    body.setAngularVelocity(ToBt(BodyAccess::AngularVelocity(rb)));
    body.activate(true);
  }
  const Vec3 dv = BodyAccess::PendingVelocityChange(rb);
  if (dv != Vec3(0.0f)) {
    body.setLinearVelocity(body.getLinearVelocity() + ToBt(dv));
    body.activate(true);
  }
  const Vec3 a = BodyAccess::PendingAcceleration(rb);
  if (a != Vec3(0.0f)) {
    // Bullet divides by the mass again: force 10 on mass 2 was stored as 5 and goes in as 10. It
    // acts over all sub-steps, as Bullet clears forces after the whole step.
    body.applyCentralForce(ToBt(a * b.config.mass));
    body.activate(true);
  }
  BodyAccess::ClearPending(rb);
}

void SolidWorld::Impl::Pull(Body& b) {
  if (b.config.kinematic) return;
  Rigidbody& rb = *b.owner;
  const btRigidBody& body = *b.body;
  BodyAccess::Sleeping(rb) = !body.isActive();
  BodyAccess::Velocity(rb) = FromBt(body.getLinearVelocity());
  BodyAccess::AngularVelocity(rb) = FromBt(body.getAngularVelocity());
  if (!body.isActive()) return;
  Node* node = rb.GetNode();
  const btTransform& t = body.getWorldTransform();
  node->SetPosition(FromBt(t.getOrigin()));
  node->SetRotation(FromBt(t.getRotation()));
  // Read back from the node, since passing through the parents' transforms can round it; against
  // Bullet's own pose that rounding could look like a move.
  b.written = WorldPose(*node);
}

SolidWorld::SolidWorld(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}
SolidWorld::~SolidWorld() = default;

void SolidWorld::SetGravity(const Vec3& gravity) {
  // Bodies copy this in ApplySettings, so a change reaches them at the next Step.
  impl_->world.setGravity(ToBt(gravity));
}
Vec3 SolidWorld::Gravity() const {
  return FromBt(impl_->world.getGravity());
}

void SolidWorld::Sync(std::vector<SolidPart>& parts) {
  // Brings the parts of one body together, with the still ones (serial 0) in front; this reorders
  // the caller's vector.
  std::sort(parts.begin(), parts.end(), [](const SolidPart& x, const SolidPart& y) {
    return x.owner_serial != y.owner_serial ? x.owner_serial < y.owner_serial
                                            : x.collider_serial < y.collider_serial;
  });
  for (size_t i = 0; i < parts.size();) {
    size_t j = i + 1;
    while (j < parts.size() && parts[j].owner_serial == parts[i].owner_serial) ++j;
    if (parts[i].owner_serial == 0) {
      for (size_t k = i; k < j; ++k) impl_->SyncStatic(parts[k]);
    } else {
      impl_->SyncBody(parts.data() + i, parts.data() + j);
    }
    i = j;
  }
  // Entries that no part named in this call have no solid collider left; they leave the world
  // before they are freed.
  std::erase_if(impl_->bodies, [&](const auto& b) {
    if (b->seen) return false;
    impl_->DropBody(*b);
    return true;
  });
  std::erase_if(impl_->statics, [&](const auto& s) {
    if (s->seen) return false;
    impl_->world.removeCollisionObject(s->object.get());
    return true;
  });
  for (auto& b : impl_->bodies) b->seen = false;
  for (auto& s : impl_->statics) s->seen = false;
}

void SolidWorld::Step(float dt) {
  bool moving = false;
  for (auto& b : impl_->bodies) {
    impl_->Push(*b);
    moving = moving || !b->config.kinematic;
  }
  if (!moving) return;
  // A dt of 0.02 makes two sub-steps of 0.01. The limit is one higher because rounding can leave a
  // sub-step over from the last call.
  impl_->world.stepSimulation(dt, kSubSteps + 1, dt / kSubSteps);
  for (auto& b : impl_->bodies) impl_->Pull(*b);
}

void SolidWorld::Clear() {
  // The world and its gravity stay; the next Sync builds the objects again.
  impl_->Clear();
}

size_t SolidWorld::BodyCount() const {
  return impl_->bodies.size();
}

}  // namespace rf::physics
