#include "platform/physics/physics_world.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/physics/body_access.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision_layers.h"
#include "platform/physics/component_checks.h"
#include "platform/physics/contacts.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shapes.h"
#include "platform/physics/solid_world.h"
#include "platform/physics/trigger_grid.h"
#include "platform/reflect/codec.h"

namespace rf {
namespace {

constexpr uint8_t kTrigger = 1;
constexpr uint8_t kHasBody = 2;
constexpr uint32_t kNoBody = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kPrefetchAhead = 8;

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline physics::WorldShape ShapeOf(const Collider& c, const physics::Pose& pose) {
  if (c.GetKind() == Collider::Kind::Sphere)
    return physics::MakeSphere(pose, c.center, static_cast<const SphereCollider&>(c).radius);
  return physics::MakeBox(pose, c.center, static_cast<const BoxCollider&>(c).size);
}

bool AlignedBox(const physics::WorldShape& s) {
  return s.kind == physics::ShapeKind::Box && s.aligned;
}

// What physics::SweptBoundsOf makes of the shape whose bounds these are.
inline physics::Aabb Swept(const physics::Aabb& bounds, const Vec3& motion) {
  return {glm::min(bounds.min, bounds.min - motion), glm::max(bounds.max, bounds.max - motion)};
}

template <class Slot>
uint32_t TakeSlot(std::vector<Slot>& slots, std::vector<uint32_t>& free) {
  if (free.empty()) {
    slots.emplace_back();
    return static_cast<uint32_t>(slots.size() - 1);
  }
  const uint32_t slot = free.back();
  free.pop_back();
  return slot;
}

}  // namespace

struct PhysicsWorld::Impl {
  // Where a registered collider was at the last step, by slot (beside the records).
  struct Sweep {
    bool has_prev = false;
    Vec3 prev_center{0.0f};
  };
  struct BodySlot {
    Rigidbody* body = nullptr;  // registered; it unregisters before it goes away
    uint32_t serial = 0;
    uint32_t node_index = 0;    // its node's slot in the object table
    long solid_step = -1;       // the last step in which it owned a solid collider
    Vec3 moved{0.0f};           // how far this step's integration carried it
    bool teleported = false;    // put somewhere by code since the last step: not swept
    uint64_t pose_version = 0;  // what `pose` was taken at (zero: not yet)
    physics::Pose pose;         // its node's world pose
  };
  // A collider's world shape and bounds, good while its node's transform version and its own
  // dimensions stay as they were: still triggers (gates, walls, crates) skip the pose walk.
  // The owning body depends on the same version (a new parent changes it) and on which bodies
  // are registered.
  // A node that only translated keeps its shape's offset from the node and its extents, so its
  // centre and bounds come out exactly as a rebuild would make them.
  struct ShapeCache {
    uint64_t version = 0;  // zero: empty (versions start at one)
    uint64_t body_epoch = 0;
    Vec3 center{0.0f};
    Vec3 dims{0.0f};  // box size, or the radius in x
    physics::Pose pose;
    physics::WorldShape shape;
    physics::Aabb bounds;
    Vec3 offset{0.0f};   // shape centre minus node position
    Vec3 extents{0.0f};  // half size of the bounds
    uint32_t owner = kNoBody;
  };
  // A collider in this step's overlap pass.
  // Kept small, since every collider writes one each step; the few pairs that need the exact
  // shape test build their shapes again.
  struct Entry {
    uint32_t slot = 0;
    uint32_t owner = kNoBody;
    bool trigger = false;
    bool aligned_box = false;  // a box with world-aligned axes
    uint8_t layer = physics::CollisionLayers::kDefault;
    Vec3 motion{0.0f};
  };

  explicit Impl(const PhysicsSettings& s)
      : settings(s), grid(s.cell_size), still_grid(s.cell_size), contacts(colliders), solids(s) {}

  // The body slot of the nearest body on the node or an ancestor.
  uint32_t OwnerOf(const Node* node) const {
    for (const Node* n = node; n; n = n->Parent()) {
      const uint32_t index = n->Id().index;
      if (index < node_body.size() && node_body[index] != 0) return node_body[index] - 1;
    }
    return kNoBody;
  }

  void Scan(PhysicsWorld& world);
  void SyncSolids();
  void MoveFreeBodies(float dt);
  void Gather();
  void IndexStill();
  void FindOverlaps();
  void AddPairIfTouching(const Entry& a, const Entry& b);
  void QueryStill(const Entry& m, const physics::Aabb& box);
  void QueryMovers(const Entry& q, const physics::Aabb& box);
  uint8_t LayerOf(const Collider& c);
  // Room in the per-step lists for every registered collider, made as they register (at load)
  // rather than at the step that first needs it.
  void ReserveScratch() {
    const size_t n = colliders.capacity();
    if (entries.capacity() >= n) return;
    for (auto* v : {&entries, &query_entries, &still_entries}) v->reserve(n);
    for (auto* v : {&boxes, &query_boxes, &still_boxes}) v->reserve(n);
    for (auto* v : {&owners, &meets}) v->reserve(n);
    flags.reserve(n);
    entry_layers.reserve(n);
    free_colliders.reserve(n);
  }
  void ChooseQueryingLayers();
  // What physics::SweptBoundsAreExact says of the entry's shape and motion.
  static bool AlongOneAxis(const Entry& e) {
    const Vec3& m = e.motion;
    return e.aligned_box && (m.x != 0.0f) + (m.y != 0.0f) + (m.z != 0.0f) <= 1;
  }
  // The collider's world shape now, from its cache when nothing it depends on changed.
  const ShapeCache& CachedShape(uint32_t slot) {
    const Collider& c = *colliders[slot].collider;
    ShapeCache& k = shapes[slot];
    const uint64_t version = c.GetNode()->TransformVersion();
    const Vec3 dims = c.GetKind() == Collider::Kind::Sphere
                          ? Vec3(static_cast<const SphereCollider&>(c).radius, 0.0f, 0.0f)
                          : static_cast<const BoxCollider&>(c).size;
    const bool same_dims = k.center == c.center && k.dims == dims;
    if (k.version != version || !same_dims) {
      const physics::Pose pose = physics::WorldPose(*c.GetNode());
      if (k.version != 0 && same_dims && pose.rotation == k.pose.rotation &&
          pose.scale == k.pose.scale)
        Translate(k, pose.position);
      else
        Rebuild(k, c, dims, pose);
      k.version = version;
    }
    if (k.body_epoch != body_epoch) {
      k.owner = OwnerOf(c.GetNode());
      k.body_epoch = body_epoch;
    }
    return k;
  }
  static void Translate(ShapeCache& k, const Vec3& position) {
    k.pose.position = position;
    k.shape.center = position + k.offset;
    k.bounds = {k.shape.center - k.extents, k.shape.center + k.extents};
  }
  static void Rebuild(ShapeCache& k, const Collider& c, const Vec3& dims,
                      const physics::Pose& pose) {
    k.center = c.center;
    k.dims = dims;
    k.pose = pose;
    k.shape = ShapeOf(c, pose);
    // As BoundsOf and MakeBox / MakeSphere compute them.
    k.offset = pose.rotation * (pose.scale * c.center);
    k.extents = k.shape.kind == physics::ShapeKind::Sphere ? Vec3(k.shape.Radius())
                                                           : physics::WorldExtents(k.shape);
    k.bounds = {k.shape.center - k.extents, k.shape.center + k.extents};
  }
  const physics::Pose& BodyPose(BodySlot& b) {
    const uint64_t version = b.body->GetNode()->TransformVersion();
    if (b.pose_version != version) {
      b.pose = physics::WorldPose(*b.body->GetNode());
      b.pose_version = version;
    }
    return b.pose;
  }
  const physics::WorldShape& ShapeAt(const Entry& e) { return CachedShape(e.slot).shape; }

  PhysicsSettings settings;
  // Registered colliders; each unregisters before it goes away.
  std::vector<physics::ColliderRecord> colliders;
  std::vector<Sweep> sweeps;
  std::vector<ShapeCache> shapes;  // by slot
  std::vector<uint32_t> free_colliders;
  std::vector<BodySlot> bodies;
  std::vector<uint32_t> free_bodies;
  std::vector<uint32_t> node_body;  // by node slot: body slot + 1, or 0
  uint32_t next_serial = 1;
  uint64_t body_epoch = 1;  // counts body registrations and removals
  physics::CollisionLayers layers;
  // Layers whose colliders only query the grids: none of them meets its own layer or another
  // of these, so no pair between two of them is ever wanted.
  uint32_t querying_layers = 0;
  std::vector<uint8_t> slot_layers;         // by collider slot
  std::vector<std::string> unknown_layers;  // reported once each
  physics::TriggerGrid grid;                // movers, built every step
  physics::TriggerGrid still_grid;          // colliders without a body, over indexed_boxes
  physics::ContactTracker contacts;
  physics::SolidWorld solids;
  bool scanned = false;
  long steps = 0;
  double last_step_ms = 0.0;

  // Scratch of one step, kept for its memory.
  std::vector<physics::SolidPart> parts;
  std::vector<Entry> entries;        // colliders with a body, on layers that meet their own
  std::vector<physics::Aabb> boxes;  // swept bounds, by entry
  std::vector<uint8_t> flags;
  std::vector<uint8_t> mover_flags;   // all one: every entry of the movers' grid moves
  std::vector<uint32_t> owners;       // by entry, compact for the pair filter
  std::vector<uint32_t> meets;        // by entry: the layers its layer meets
  std::vector<uint8_t> entry_layers;  // by entry
  std::vector<Entry> query_entries;   // movers on querying layers: not in the movers' grid
  std::vector<physics::Aabb> query_boxes;
  std::vector<Entry> still_entries;  // colliders without a body
  std::vector<physics::Aabb> still_boxes;
  // What still_grid was built from.
  std::vector<physics::Aabb> indexed_boxes;
  std::vector<uint32_t> indexed_slots;
};

// Components enabled before the world was installed join on the first step.
void PhysicsWorld::Impl::Scan(PhysicsWorld& world) {
  scanned = true;
  Host* host = Host::CurrentOrNull();
  if (!host) return;
  for (Rigidbody* b : host->GetScene().FindComponents<Rigidbody>())
    if (!b->world_) world.Add(*b);
  for (Collider* c : host->GetScene().FindComponents<Collider>())
    if (!c->world_) world.Add(*c);
}

void PhysicsWorld::Impl::SyncSolids() {
  parts.clear();
  const auto count = static_cast<uint32_t>(colliders.size());
  for (uint32_t slot = 0; slot < count; ++slot) {
    const physics::ColliderRecord& s = colliders[slot];
    const Collider* c = s.collider;
    if (!c || c->isTrigger || !c->IsActiveAndEnabled()) continue;
    const ShapeCache& cached = CachedShape(slot);
    const physics::Pose& pose = cached.pose;
    physics::SolidPart part;
    part.collider_serial = s.serial;
    const physics::WorldShape& shape = cached.shape;
    part.kind = shape.kind;
    part.half = c->GetKind() == Collider::Kind::Sphere
                    ? shape.half
                    : glm::abs(pose.scale * static_cast<const BoxCollider*>(c)->size) * 0.5f;
    part.position = shape.center;
    part.rotation = pose.rotation;
    if (!Finite(part.position)) continue;
    if (const uint32_t owner = cached.owner; owner != kNoBody) {
      BodySlot& b = bodies[owner];
      b.solid_step = steps;
      part.owner = b.body;
      part.owner_serial = b.serial;
      const physics::Pose& body_pose = BodyPose(b);
      const Quat to_body = glm::inverse(body_pose.rotation);
      part.position = to_body * (part.position - body_pose.position);
      part.rotation = glm::normalize(to_body * part.rotation);
    }
    parts.push_back(part);
  }
  solids.Sync(parts);
}

// Bodies without solid colliders (bullets, the player's row) move here: Bullet never sees them.
void PhysicsWorld::Impl::MoveFreeBodies(float dt) {
  const Vec3 gravity = solids.Gravity();
  for (BodySlot& s : bodies) {
    Rigidbody* b = s.body;
    s.moved = Vec3(0.0f);
    if (!b || s.solid_step == steps) continue;
    if (b->isKinematic || !b->IsActiveAndEnabled()) {
      physics::BodyAccess::ClearPending(*b);
      continue;
    }
    Vec3 v = physics::BodyAccess::Velocity(*b) + physics::BodyAccess::PendingVelocityChange(*b);
    v += (physics::BodyAccess::PendingAcceleration(*b) + (b->useGravity ? gravity : Vec3(0.0f))) *
         dt;
    if (b->drag > 0.0f) v *= 1.0f / (1.0f + b->drag * dt);
    Vec3 w = b->freezeRotation ? Vec3(0.0f) : physics::BodyAccess::AngularVelocity(*b);
    if (b->angularDrag > 0.0f) w *= 1.0f / (1.0f + b->angularDrag * dt);
    physics::BodyAccess::Velocity(*b) = v;
    physics::BodyAccess::AngularVelocity(*b) = w;
    physics::BodyAccess::ClearPending(*b);
    Node* node = b->GetNode();
    s.moved = v * dt;
    if (v != Vec3(0.0f)) node->SetPosition(node->Position() + s.moved);
    const float angle = glm::length(w) * dt;
    if (angle > 0.0f)
      node->SetRotation(glm::angleAxis(angle, glm::normalize(w)) * node->Rotation());
  }
}

void PhysicsWorld::Impl::AddPairIfTouching(const Entry& a, const Entry& b) {
  // The broadphase already compared swept bounds; where those are the swept shapes themselves
  // (a still box against a box sliding along an axis, the bullets' case) that was the test.
  const bool bounds_exact =
      (a.motion == Vec3(0.0f) || b.motion == Vec3(0.0f)) && AlongOneAxis(a) && AlongOneAxis(b);
  if (!bounds_exact && !physics::Touches(ShapeAt(a), a.motion, ShapeAt(b), b.motion)) return;
  contacts.AddOverlap({a.slot, colliders[a.slot].serial}, {b.slot, colliders[b.slot].serial});
}

// Every live collider's swept bounds, split into those with a body (movers) and those without.
void PhysicsWorld::Impl::Gather() {
  entries.clear();
  boxes.clear();
  flags.clear();
  owners.clear();
  meets.clear();
  entry_layers.clear();
  query_entries.clear();
  query_boxes.clear();
  still_entries.clear();
  still_boxes.clear();
  const auto count = static_cast<uint32_t>(colliders.size());
  for (uint32_t slot = 0; slot < count; ++slot) {
    // Colliders and nodes lie all over the heap: ask for them a few slots ahead.
    // Not a free slot's null: a prefetch of an unmapped address can cost a page walk.
    if (slot + kPrefetchAhead < count)
      if (const Collider* ahead = colliders[slot + kPrefetchAhead].collider)
        __builtin_prefetch(ahead);
    if (slot + kPrefetchAhead / 2 < count)
      if (const Collider* next = colliders[slot + kPrefetchAhead / 2].collider)
        __builtin_prefetch(&next->GetNode()->LocalPosition());
    const Collider* c = colliders[slot].collider;
    if (!c) continue;
    Sweep& s = sweeps[slot];
    if (c->IsDestroyPending()) {  // registered and not pending: in play (see InPlay)
      s.has_prev = false;
      continue;
    }
#if ROWFIRE_VALIDATE
    RF_ASSERT(c->IsActiveAndEnabled(), "a registered collider is out of play: no OnDisable ran");
#endif
    const ShapeCache& cached = CachedShape(slot);
    const physics::WorldShape& shape = cached.shape;
    if (!Finite(shape.center)) {
      s.has_prev = false;
      continue;
    }
    const uint32_t owner = cached.owner;
    // A collider seen for the first time sweeps only what its body's velocity moved it (a bullet
    // fired this step): where it was enabled may be a pool's parking place.
    Vec3 motion(0.0f);
    if (owner == kNoBody)
      motion = s.has_prev ? shape.center - s.prev_center : Vec3(0.0f);
    else if (!bodies[owner].teleported)
      motion = s.has_prev ? shape.center - s.prev_center : bodies[owner].moved;
    s.prev_center = shape.center;
    s.has_prev = true;
    const physics::Aabb box = motion == Vec3(0.0f) ? cached.bounds : Swept(cached.bounds, motion);
    const uint8_t layer = slot_layers[slot];
    const Entry entry{slot, owner, c->isTrigger, AlignedBox(shape), layer, motion};
    if (owner == kNoBody) {
      still_boxes.push_back(box);
      still_entries.push_back(entry);
    } else if ((querying_layers >> layer) & 1u) {
      query_boxes.push_back(box);
      query_entries.push_back(entry);
    } else {
      boxes.push_back(box);
      flags.push_back((c->isTrigger ? kTrigger : 0) | kHasBody);
      owners.push_back(owner);
      meets.push_back(layers.Mask(layer));
      entry_layers.push_back(layer);
      entries.push_back(entry);
    }
  }
}

// Colliders without a body mostly stand still: their grid is built again only when one of them
// moved, came or went.
void PhysicsWorld::Impl::IndexStill() {
  bool same = still_boxes.size() == indexed_boxes.size();
  for (size_t k = 0; same && k < still_boxes.size(); ++k) {
    const physics::Aabb& x = still_boxes[k];
    const physics::Aabb& y = indexed_boxes[k];
    same = x.min == y.min && x.max == y.max && still_entries[k].slot == indexed_slots[k];
  }
  if (same) return;
  indexed_boxes = still_boxes;
  indexed_slots.resize(still_entries.size());
  for (size_t k = 0; k < still_entries.size(); ++k) indexed_slots[k] = still_entries[k].slot;
  still_grid.Index(indexed_boxes);
}

void PhysicsWorld::Impl::FindOverlaps() {
  Gather();
  IndexStill();
  contacts.BeginStep();
  // Two movers: at least one trigger, layers that meet, and never two colliders of the same body.
  if (mover_flags.size() < boxes.size()) mover_flags.resize(boxes.size(), 1);
  grid.FindPairs(
      boxes, mover_flags,
      [&](uint32_t i, uint32_t j) {
        return (((flags[i] | flags[j]) & kTrigger) != 0) & (owners[i] != owners[j]) &
               ((meets[i] >> entry_layers[j]) & 1u);
      },
      [&](uint32_t i, uint32_t j) { AddPairIfTouching(entries[i], entries[j]); });
  for (size_t k = 0; k < entries.size(); ++k) QueryStill(entries[k], boxes[k]);
  for (size_t k = 0; k < query_entries.size(); ++k) {
    QueryMovers(query_entries[k], query_boxes[k]);
    QueryStill(query_entries[k], query_boxes[k]);
  }
  for (BodySlot& b : bodies) b.teleported = false;
}

// A mover and a still collider: at least one trigger. The pair keeps the order in which a single
// grid over both would have named it (the shape tests are not exactly symmetric in rounding).
void PhysicsWorld::Impl::QueryStill(const Entry& m, const physics::Aabb& box) {
  const uint32_t m_meets = layers.Mask(m.layer);
  still_grid.Query(indexed_boxes, box, [&](uint32_t j, bool j_big, bool m_big) {
    const Entry& t = still_entries[j];
    if ((!m.trigger && !t.trigger) || !((m_meets >> t.layer) & 1u)) return;
    const bool still_first = j_big && (!m_big || t.slot < m.slot);
    if (still_first)
      AddPairIfTouching(t, m);
    else
      AddPairIfTouching(m, t);
  });
}

// A mover on a querying layer against the movers' grid, in the order the grid would have named
// the pair had it held both: the one too big for the grid first, else the lower slot.
void PhysicsWorld::Impl::QueryMovers(const Entry& q, const physics::Aabb& box) {
  const uint32_t q_meets = layers.Mask(q.layer);
  grid.Query(boxes, box, [&](uint32_t j, bool j_big, bool q_big) {
    const Entry& m = entries[j];
    if ((!q.trigger && !m.trigger) || q.owner == m.owner || !((q_meets >> m.layer) & 1u)) return;
    const bool mover_first = j_big == q_big ? m.slot < q.slot : j_big;
    if (mover_first)
      AddPairIfTouching(m, q);
    else
      AddPairIfTouching(q, m);
  });
}

uint8_t PhysicsWorld::Impl::LayerOf(const Collider& c) {
  const int found = layers.Find(c.layer);
  if (found >= 0) return static_cast<uint8_t>(found);
  if (std::find(unknown_layers.begin(), unknown_layers.end(), c.layer) == unknown_layers.end()) {
    unknown_layers.push_back(c.layer);
    log::Error("Collider on node '" + physics::NodePath(c.GetNode()) + "': unknown layer '" +
               c.layer + "' (not in the scene's physicsLayers); it stays on Default");
  }
  return physics::CollisionLayers::kDefault;
}

// Greedy, in layer order: a layer queries when it meets neither itself nor a layer that queries.
void PhysicsWorld::Impl::ChooseQueryingLayers() {
  querying_layers = 0;
  const auto count = static_cast<uint8_t>(layers.Names().size());
  for (uint8_t l = 0; l < count; ++l)
    if ((layers.Mask(l) & (querying_layers | (1u << l))) == 0) querying_layers |= 1u << l;
}

PhysicsWorld::PhysicsWorld(PhysicsSettings settings) : impl_(std::make_unique<Impl>(settings)) {}

PhysicsWorld::~PhysicsWorld() {
  for (auto& s : impl_->colliders)
    if (s.collider) s.collider->world_ = nullptr;
  for (auto& s : impl_->bodies)
    if (s.body) s.body->world_ = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
  Host* host = Host::CurrentOrNull();
  return host ? host->Get<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::PhysicsStep(float dt) {
  const auto t0 = std::chrono::steady_clock::now();
  Impl& im = *impl_;
  if (!im.scanned) im.Scan(*this);
  ++im.steps;
  im.SyncSolids();
  im.solids.Step(dt);
  im.MoveFreeBodies(dt);
  im.FindOverlaps();
  im.contacts.DiffAndDeliver();
  im.last_step_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void PhysicsWorld::BeforeSceneUnload() {
  impl_->contacts.Clear();
}

void PhysicsWorld::ReadSceneSettings(const nlohmann::json& settings, reflect::ReadContext& ctx,
                                     bool apply) {
  physics::CollisionLayers layers;
  if (const auto it = settings.find("physicsLayers"); it != settings.end()) {
    reflect::ReadContext::Scope scope(ctx, "physicsLayers");
    physics::ReadCollisionLayers(*it, ctx, layers);
  }
  if (apply) SetLayers(layers);
}

void PhysicsWorld::SetLayers(const physics::CollisionLayers& layers) {
  Impl& im = *impl_;
  im.layers = layers;
  im.unknown_layers.clear();
  im.ChooseQueryingLayers();
  for (uint32_t slot = 0; slot < im.colliders.size(); ++slot)
    if (const Collider* c = im.colliders[slot].collider) im.slot_layers[slot] = im.LayerOf(*c);
}

const physics::CollisionLayers& PhysicsWorld::Layers() const {
  return impl_->layers;
}

void PhysicsWorld::LayerChanged(Collider& collider) {
  if (collider.world_ == this) impl_->slot_layers[collider.slot_] = impl_->LayerOf(collider);
}

Vec3 PhysicsWorld::Gravity() const {
  return impl_->solids.Gravity();
}
void PhysicsWorld::SetGravity(const Vec3& gravity) {
  impl_->solids.SetGravity(gravity);
}

void PhysicsWorld::DebugLines(std::vector<Vec3>& out_pairs) const {
  for (const auto& s : impl_->colliders) {
    if (!s.collider || !s.collider->IsActiveAndEnabled()) continue;
    const auto pose = physics::WorldPose(*s.collider->GetNode());
    physics::AppendWireframe(ShapeOf(*s.collider, pose), out_pairs);
  }
}

PhysicsWorld::Stats PhysicsWorld::GetStats() const {
  Stats st;
  st.colliders = impl_->colliders.size() - impl_->free_colliders.size();
  st.bodies = impl_->bodies.size() - impl_->free_bodies.size();
  st.solid_bodies = impl_->solids.BodyCount();
  st.contacts = impl_->contacts.OpenCount();
  st.steps = impl_->steps;
  st.last_step_ms = impl_->last_step_ms;
  return st;
}

void PhysicsWorld::Add(Collider& collider) {
  if (collider.world_) return;
  Impl& im = *impl_;
  const uint32_t slot = TakeSlot(im.colliders, im.free_colliders);
  if (im.sweeps.size() < im.colliders.size()) im.sweeps.resize(im.colliders.size());
  if (im.shapes.size() < im.colliders.size()) im.shapes.resize(im.colliders.size());
  if (im.slot_layers.size() < im.colliders.size()) im.slot_layers.resize(im.colliders.size());
  im.ReserveScratch();
  im.slot_layers[slot] = im.LayerOf(collider);
  im.colliders[slot] = physics::ColliderRecord{&collider, im.next_serial++};
  im.sweeps[slot] = Impl::Sweep{};
  im.shapes[slot] = Impl::ShapeCache{};
  collider.world_ = this;
  collider.slot_ = slot;
}

void PhysicsWorld::Remove(Collider& collider) {
  if (collider.world_ != this) return;
  Impl& im = *impl_;
  const uint32_t slot = collider.slot_;
  // Unhooked first, so that an exit callback that enables it again registers it anew; the slot
  // stays until the partners had their exits, which name this collider.
  collider.world_ = nullptr;
  im.contacts.Leave({slot, im.colliders[slot].serial});
  im.colliders[slot] = physics::ColliderRecord{};
  im.free_colliders.push_back(slot);
}

void PhysicsWorld::Add(Rigidbody& body) {
  if (body.world_) return;
  Impl& im = *impl_;
  const uint32_t node_index = body.GetNode()->Id().index;
  if (node_index >= im.node_body.size()) im.node_body.resize(size_t(node_index) * 2 + 64, 0);
  if (im.node_body[node_index] != 0) {
    log::Error("Rigidbody on node '" + physics::NodePath(body.GetNode()) +
               "': the node already has a body; this one is ignored");
    return;
  }
  const uint32_t slot = TakeSlot(im.bodies, im.free_bodies);
  im.bodies[slot] = Impl::BodySlot{&body, im.next_serial++, node_index, -1};
  im.node_body[node_index] = slot + 1;
  ++im.body_epoch;
  body.world_ = this;
  body.slot_ = slot;
}

void PhysicsWorld::Teleported(Rigidbody& body) {
  if (body.world_ == this) impl_->bodies[body.slot_].teleported = true;
}

void PhysicsWorld::Remove(Rigidbody& body) {
  if (body.world_ != this) return;
  Impl& im = *impl_;
  const Impl::BodySlot& s = im.bodies[body.slot_];
  if (s.node_index < im.node_body.size() && im.node_body[s.node_index] == body.slot_ + 1)
    im.node_body[s.node_index] = 0;
  im.bodies[body.slot_] = Impl::BodySlot{};
  im.free_bodies.push_back(body.slot_);
  ++im.body_epoch;
  body.world_ = nullptr;
}

}  // namespace rf
