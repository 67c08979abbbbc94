/*
 * Turns the live scene into a TrackView. Read fills in the row first, because the Add methods
 * measure distance from it; each of them then filters one kind of tracked object and appends a
 * Thing with its box and facts. Rescan gathers handles to the objects and they are reused between
 * scans, while world boxes are worked out anew on each read. Hazards and gun doors also keep a
 * smoothed rate from read to read, divided by the frame's delta time, so Read fits one call per
 * frame.
 */
#include "autoplay/track_view.h"

#include <algorithm>
#include <cmath>

#include "economy/player_stat_manager.h"
#include "framework/ex_game_manager.h"
#include "level_end/fin_wall.h"
#include "level_end/level_end.h"
#include "platform/host.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "player/player_controller.h"
#include "track/collectable_controller.h"
#include "track/gate_behaviour.h"
#include "track/obstacles.h"
#include "track/weapon_door_controller.h"
#include "track/weapon_door_gun_door_controller.h"
#include "weapons/weapon_controller.h"

namespace rowfire::autoplay {
namespace {

// A gun's touch sphere, and the spacing of the row (PlayerController's default layout).
constexpr float kGunRadius = 0.3f;
// Objects this far behind the row still count: the row is long and the box is its centre.
constexpr float kBehind = 1.5f;
// How quickly the remembered sideways speed of a hazard follows what is seen.
constexpr float kSpeedSmoothing = 0.3f;
// How quickly the remembered filling speed of a rack follows what is seen; racks fill in
// bursts, so slowly.
constexpr float kFillSmoothing = 0.02f;
// Frames between searches of the whole scene for track objects. A level's objects all exist
// from its load (released guns were in their crate or door); the search only guards against
// anything spawned later.
constexpr int kRescanFrames = 600;

// Starts inside out, so the first Add sets both corners and a box nothing was added to is
// recognised by lo.x > hi.x.
struct Box {
  rf::Vec3 lo{1e9f}, hi{-1e9f};
  void Add(const rf::Vec3& p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
};

// The world box of a collider; empty (lo > hi) for a collider that is off.
Box WorldBox(const rf::Collider& collider) {
  Box box;
  if (!collider.IsActiveAndEnabled()) return box;
  const rf::Node& node = *collider.GetNode();
  if (const auto* b = dynamic_cast<const rf::BoxCollider*>(&collider)) {
    // All eight corners go through the node's matrix, so a rotated collider yields the upright box
    // that encloses it.
    const rf::Mat4 m = node.WorldMatrix();
    const rf::Vec3 h = b->size * 0.5f;
    for (int i = 0; i < 8; ++i) {
      // The three low bits of i choose the signs: i = 5 gives (+h.x, -h.y, +h.z).
      const rf::Vec3 corner(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
      box.Add(rf::Vec3(m * rf::Vec4(b->center + corner, 1.0f)));
    }
    return box;
  }
  // The cast is unchecked: whatever is not a box must be a sphere by here, and another collider
  // type would need its own branch above.
  const auto& s = static_cast<const rf::SphereCollider&>(collider);
  const rf::Vec3 scale = glm::abs(node.LossyScale());
  // The largest axis scale sets the radius: 0.5 under a scale of (1, 2, 1) becomes 1.
  const float r = s.radius * std::max({scale.x, scale.y, scale.z});
  const rf::Vec3 c = node.TransformPoint(s.center);
  box.Add(c - rf::Vec3(r));
  box.Add(c + rf::Vec3(r));
  return box;
}

// The first collider on the node that is switched on.
Box NodeBox(const rf::Node& node) {
  std::vector<rf::Collider*> colliders;
  node.GetComponents(colliders);
  for (const rf::Collider* c : colliders) {
    Box box = WorldBox(*c);
    if (box.lo.x <= box.hi.x) return box;
  }
  return Box{};
}

// Tests z only, after rejecting an empty box. With the row at z 10 and ahead at 30, a box ending
// at 9 still counts (9 > 8.5) and one starting at 40 does not.
bool Ahead(const Box& box, const RowView& row, float ahead) {
  return box.lo.x <= box.hi.x && box.hi.z > row.z - kBehind && box.lo.z < row.z + ahead;
}

// Height is dropped, and the facts particular to a kind keep their defaults until the caller sets
// them.
Thing FromBox(ThingKind kind, const Box& box) {
  Thing t;
  t.kind = kind;
  t.x_lo = box.lo.x;
  t.x_hi = box.hi.x;
  t.z_lo = box.lo.z;
  t.z_hi = box.hi.z;
  return t;
}

// Where a source is absent, the value falls back to a neutral one: speeds stay 0 without a
// rigidbody, the damage factor is 1 without stats, and finish_z stays at 1e9 without a level end.
RowView ReadRow(const PlayerController& player, const EX_GameManager& game) {
  RowView row;
  const rf::Node& node = *player.GetNode();
  row.x = node.Position().x;
  row.z = node.Position().z;
  if (const auto* body = node.GetComponent<rf::Rigidbody>()) {
    row.vx = body->Velocity().x;
    row.speed = body->Velocity().z;
  }
  const rf::Node* weapons = player.Weapons();
  // Counts every child of the weapons node, while level_sum and levels below take only children
  // that carry a WeaponController themselves.
  row.guns = weapons ? static_cast<int>(weapons->ChildCount()) : 0;
  const PlayerStatManager* stats = PlayerStatManager::Instance();
  const float factor = stats ? stats->dmgMultiplier() : 1.0f;
  if (weapons)
    for (const auto& child : weapons->Children())
      if (const auto* gun = child->GetComponent<WeaponController>()) {
        row.level_sum += gun->CurrentDamage();
        row.levels.push_back(gun->CurrentLevel());
      }
  row.damage_per_volley = factor * static_cast<float>(row.level_sum);
  row.gate_damage = stats ? stats->GateDamageValue : 0.0f;
  // Four guns spaced 0.5 apart give 0.5 x 0.5 x 3 + 0.3 = 1.05. The max keeps an empty row at the
  // 0.3 of one gun instead of going below it.
  row.half_width =
      player._distanceBetweenObjectsX * 0.5f * static_cast<float>(std::max(row.guns - 1, 0)) +
      kGunRadius;
  if (const Box own = NodeBox(node); own.lo.x <= own.hi.x)
    row.trigger_half = 0.5f * (own.hi.x - own.lo.x);
  row.clamp = player.clampValue;
  row.sideways = player.currentSpeedSideways;
  using P = PlayerController::PlatformStates;
  // Left is negative x. In other platform states push keeps its 0, so the factor below has no
  // effect.
  if (player.platformState == P::left) row.push = -player.RLPlatformSpeed;
  if (player.platformState == P::right) row.push = player.RLPlatformSpeed;
  row.push *= player.currentPlatformFactor;
  if (const LevelEnd* end = game.levelEnd.Get()) row.finish_z = end->GetNode()->Position().z;
  return row;
}

// A gun waits on the track when it is in nobody's row, crate or door, and can be touched.
bool Waiting(const WeaponController& gun, const rf::Node* row) {
  const rf::Node* node = gun.GetNode();
  if (gun.Collected() || gun.weaponState() == WeaponController::WeaponState::Death) return false;
  // AddGuns gets the player's node as the row, so a gun at any depth below the player is ruled
  // out.
  if (row && node->IsDescendantOf(row)) return false;
  return !node->GetComponentInParent<CollectableController>() &&
         !node->GetComponentInParent<WeaponDoorGunDoorController>();
}

// How full the rack behind a gun door is.
float RackFill(const WeaponDoorGunDoorController& door) {
  // The door holds no rack number, so it is found by its place in the set's _doors, which share
  // their index with the racks. 15 bullets of 60 give 0.25; a limit of 0 or less returns before
  // the division.
  const WeaponDoorController* set = door._weaponDoorController.Get();
  if (!set || set->_maxBulletCount <= 0) return 0.0f;
  for (int rack = 0; rack < WeaponDoorController::kRacks; ++rack)
    if (set->_doors.size() > static_cast<size_t>(rack) &&
        set->_doors[static_cast<size_t>(rack)].Get() == door.GetNode())
      return static_cast<float>(set->RackCount(rack)) / static_cast<float>(set->_maxBulletCount);
  return 0.0f;
}

// The component type is deduced from the list's element type, so one template serves all six
// lists. An object without a collider is still listed, and ForEach passes over it.
template <class List>
void Collect(const rf::Scene& scene, List& out) {
  using T = std::remove_pointer_t<decltype(out.front().thing.Get())>;
  out.clear();
  for (T* t : scene.FindComponents<T>())
    out.push_back({rf::Ref<T>(t),
                   rf::Ref<rf::Collider>(t->GetNode()->template GetComponent<rf::Collider>())});
}

// Each live, switched-on object behind the handles whose collider is on, with its world box.
template <class List, class F>
void ForEach(const List& list, F&& f) {
  for (const auto& tracked : list) {
    auto* t = tracked.thing.Get();
    const rf::Collider* collider = tracked.collider.Get();
    // Handles are kept for many frames, so either may have gone null since the last scan.
    if (!t || !collider || !t->IsActiveAndEnabled()) continue;
    const Box box = WorldBox(*collider);
    if (box.lo.x <= box.hi.x) f(*t, box);
  }
}

}  // namespace

// Replaces only the handle lists. The hazard and rack memories in seen_ and filling_ are left
// alone, so learnt speeds and sweeps survive a scan.
void TrackReader::Rescan() {
  const rf::Scene& scene = rf::Host::Current().GetScene();
  Collect(scene, gates_);
  Collect(scene, guns_);
  Collect(scene, doors_);
  Collect(scene, crates_);
  Collect(scene, hazards_);
  Collect(scene, walls_);
}

void TrackReader::AddGates(TrackView& view, float ahead) const {
  ForEach(gates_, [&](const GateBehaviour& gate, const Box& box) {
    if (!Ahead(box, view.row, ahead)) return;
    Thing t = FromBox(ThingKind::Gate, box);
    t.gate_type = static_cast<int>(gate.GateType());
    t.gate_value = gate.GateValue();
    t.lock_left = gate.isLockedGate ? gate.LockedGateValue() : 0.0f;
    view.things.push_back(t);
  });
}

// guns_ holds every gun the scan found, the row's own included, so Waiting has to filter before
// anything is listed.
void TrackReader::AddGuns(TrackView& view, const rf::Node* row, float ahead) const {
  ForEach(guns_, [&](const WeaponController& gun, const Box& box) {
    if (!Waiting(gun, row)) return;
    if (!Ahead(box, view.row, ahead)) return;
    Thing t = FromBox(ThingKind::WaitingGun, box);
    t.level = gun.CurrentLevel();
    view.things.push_back(t);
  });
}

void TrackReader::AddDoors(TrackView& view, float ahead) {
  const float dt = rf::Time::DeltaTime();
  ForEach(doors_, [&](const WeaponDoorGunDoorController& door, const Box& box) {
    if (!Ahead(box, view.row, ahead)) return;
    Thing t = FromBox(ThingKind::GunDoor, box);
    t.filled = door._isFilled;
    // A door flagged as filled reports 1 whatever its rack count says.
    t.fill = t.filled ? 1.0f : RackFill(door);
    // Called only for doors in range, so a rack's rate begins at 0 when its door first comes
    // within `ahead`.
    t.fill_rate = FillRate(door, t.fill, dt);
    if (const WeaponController* gun = door._weaponController.Get()) t.level = gun->CurrentLevel();
    view.things.push_back(t);
  });
}

void TrackReader::AddCrates(TrackView& view, float ahead) const {
  ForEach(crates_, [&](const CollectableController& crate, const Box& box) {
    if (crate.Broken()) return;
    if (Ahead(box, view.row, ahead)) view.things.push_back(FromBox(ThingKind::Crate, box));
  });
}

void TrackReader::AddHazards(TrackView& view, float ahead) {
  const float dt = rf::Time::DeltaTime();
  ForEach(hazards_, [&](const Obstacles& hazard, const Box& box) {
    // Every hazard in sight is watched, so its sweep is known before it matters.
    const Seen& seen = Observe(hazard, 0.5f * (box.lo.x + box.hi.x), dt);
    if (!Ahead(box, view.row, ahead)) return;
    Thing t = FromBox(ThingKind::Hazard, box);
    // `seen` refers into seen_, which a later Observe may reallocate, so its values are copied out
    // here and the reference is not kept.
    t.vx = seen.vx;
    t.sweep_lo = seen.lo;
    t.sweep_hi = seen.hi;
    view.things.push_back(t);
  });
}

void TrackReader::AddWalls(TrackView& view, float ahead) const {
  ForEach(walls_, [&](const FinWall& wall, const Box& box) {
    if (!Ahead(box, view.row, ahead)) return;
    Thing t = FromBox(ThingKind::FinishWall, box);
    t.health = wall.WallHealth();
    view.things.push_back(t);
  });
}

// A hazard met for the first time starts with speed 0 and a sweep shrunk to its current centre;
// both grow from later calls.
const TrackReader::Seen& TrackReader::Observe(const Obstacles& hazard, float centre_x, float dt) {
  auto it = std::find_if(seen_.begin(), seen_.end(),
                         [&](const Seen& s) { return s.hazard.Id() == hazard.Id(); });
  if (it == seen_.end()) {
    seen_.push_back({rf::Ref<Obstacles>(&hazard), centre_x, 0.0f, centre_x, centre_x});
    return seen_.back();
  }
  // Moves 0.3 of the way to the latest speed: 0.1 units in 0.02 s is 5 per second, so vx goes from
  // 0 to 1.5, then 2.55. A frame with dt 0 keeps the old speed and avoids dividing by zero.
  if (dt > 0.0f) it->vx += ((centre_x - it->x) / dt - it->vx) * kSpeedSmoothing;
  it->x = centre_x;
  // The sweep only ever widens, so it covers what has been seen and may be narrower than the full
  // swing.
  it->lo = std::min(it->lo, centre_x);
  it->hi = std::max(it->hi, centre_x);
  return *it;
}

float TrackReader::FillRate(const WeaponDoorGunDoorController& door, float fill, float dt) {
  auto it = std::find_if(filling_.begin(), filling_.end(),
                         [&](const Filling& f) { return f.door.Id() == door.Id(); });
  if (it == filling_.end()) {
    filling_.push_back({rf::Ref<WeaponDoorGunDoorController>(&door), fill, 0.0f});
    return 0.0f;
  }
  // A fill going from 0.25 to 0.26 in 0.02 s is 0.5 per second, which lifts a rate of 0 to just
  // 0.01. A rack that loses bullets gives a negative sample and pulls the rate down.
  if (dt > 0.0f) it->rate += ((fill - it->fill) / dt - it->rate) * kFillSmoothing;
  it->fill = fill;
  return it->rate;
}

TrackView TrackReader::Read(float ahead) {
  TrackView view;
  const EX_GameManager* game = EX_GameManager::Instance();
  const PlayerController* player = game ? game->player.Get() : nullptr;
  // Without a game or player the view stays at its defaults and the scan countdown does not move.
  if (!player) return view;
  // The counter starts at 0, so the first read with a player scans, and then every 600th such read
  // after it.
  if (--frames_to_scan_ <= 0) {
    Rescan();
    frames_to_scan_ = kRescanFrames;
  }
  view.playing = game->state == GameState::Play && player->canMove;
  view.row = ReadRow(*player, *game);
  // The row is filled in even when the run is not under way, but things stays empty and no hazard
  // is observed.
  if (!view.playing) return view;
  AddGates(view, ahead);
  AddGuns(view, player->GetNode(), ahead);
  AddDoors(view, ahead);
  AddCrates(view, ahead);
  AddHazards(view, ahead);
  // With finish_z 200 and ahead 30, walls are listed once the row is past 170. Without a level
  // end, 1e9 keeps this false.
  if (view.row.z > view.row.finish_z - ahead) AddWalls(view, ahead);
  // Sorted by near edge, so objects beside or just behind the row come before those ahead.
  std::sort(view.things.begin(), view.things.end(),
            [](const Thing& a, const Thing& b) { return a.z_lo < b.z_lo; });
  return view;
}

}  // namespace rowfire::autoplay
