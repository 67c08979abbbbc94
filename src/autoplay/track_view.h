#pragma once
// What the autopilot sees of a running game scene: the row (where it is, how fast it goes, how
// many guns it holds) and the track objects ahead of it, each reduced to a box on the road and
// the facts a policy weighs. Built fresh every frame from the live scene; only the motion of
// hazards is remembered between frames, so a swinging or moving one can be predicted.
#include <vector>

#include "platform/scene/node.h"

namespace rf {
class Collider;
}

namespace rowfire {

class CollectableController;
class FinWall;
class GateBehaviour;
class Obstacles;
class WeaponController;
class WeaponDoorGunDoorController;

namespace autoplay {

enum class ThingKind { Gate, WaitingGun, GunDoor, Crate, Hazard, FinishWall };

struct Thing {
  ThingKind kind = ThingKind::Gate;
  float x_lo = 0.0f, x_hi = 0.0f;  // world x of its box
  float z_lo = 0.0f, z_hi = 0.0f;  // world z of its box
  // Gates: the gate's type (GateBehaviour::GateTypes as int), value and lock left.
  int gate_type = 0;
  float gate_value = 0.0f;
  float lock_left = 0.0f;
  float health = 0.0f;     // finish walls: health left
  int level = 0;           // waiting guns and gun doors: the gun's level
  bool filled = false;     // gun doors: the rack behind is full, passing releases its gun
  float fill = 0.0f;       // gun doors: how full the rack behind is, 0 to 1
  float fill_rate = 0.0f;  // gun doors: how fast it has been filling lately, per second
  float vx = 0.0f;         // hazards: sideways speed seen lately (units per second)
  float sweep_lo = 0.0f, sweep_hi = 0.0f;  // hazards: the range of box centres seen so far
};

struct RowView {
  float x = 0.0f, z = 0.0f;
  float vx = 0.0f;
  float speed = 0.0f;         // forward, units per second
  float half_width = 0.0f;    // from the row's centre to the outer edge of an outer gun
  float trigger_half = 0.6f;  // half the width of the row's own trigger (gates, doors)
  float clamp = 3.5f;         // the row's centre stays within [-clamp, clamp]
  float sideways = 1.0f;      // PlayerController.currentSpeedSideways
  float push = 0.0f;          // sideways push of the floor it stands on (units per second)
  int guns = 0;
  float damage_per_volley = 0.0f;  // one shot of every gun: row factor x (level + 1), summed
  int level_sum = 0;               // the guns' (level + 1), summed
  std::vector<int> levels;         // the guns' levels, left to right
  float gate_damage = 0.0f;        // what banked Damage gates add to every hit
  float finish_z = 1e9f;           // world z where the finish road begins
};

struct TrackView {
  bool playing = false;  // the run is under way and the row can be steered
  RowView row;
  std::vector<Thing> things;  // ahead of the row (or beside it), nearest first
};

// Reads the live scene into a TrackView, frame after frame. The track objects are found once
// (and again every so often: a reload or a spawned object) and then only looked up by handle,
// so a frame costs little however large the scene is. Each hazard's box centre is remembered
// between frames for the speed and sweep it reports.
class TrackReader {
 public:
  // `ahead` limits how far down the track objects are listed, in units.
  TrackView Read(float ahead);

 private:
  struct Seen {
    rf::Ref<Obstacles> hazard;
    float x = 0.0f;
    float vx = 0.0f;
    float lo = 0.0f, hi = 0.0f;
  };
  void Rescan();
  const Seen& Observe(const Obstacles& hazard, float centre_x, float dt);
  // The same for a gun door's rack: its fill in `x`, its filling speed in `vx`.
  struct Filling {
    rf::Ref<WeaponDoorGunDoorController> door;
    float fill = 0.0f;
    float rate = 0.0f;
  };
  float FillRate(const WeaponDoorGunDoorController& door, float fill, float dt);
  void AddGates(TrackView& view, float ahead) const;
  void AddGuns(TrackView& view, const rf::Node* row, float ahead) const;
  void AddDoors(TrackView& view, float ahead);
  void AddCrates(TrackView& view, float ahead) const;
  void AddHazards(TrackView& view, float ahead);
  void AddWalls(TrackView& view, float ahead) const;

  int frames_to_scan_ = 0;
  // A track object and the collider on its node that the row touches (or bullets hit).
  template <class T>
  struct Tracked {
    rf::Ref<T> thing;
    rf::Ref<rf::Collider> collider;
  };
  std::vector<Tracked<GateBehaviour>> gates_;
  std::vector<Tracked<WeaponController>> guns_;
  std::vector<Tracked<WeaponDoorGunDoorController>> doors_;
  std::vector<Tracked<CollectableController>> crates_;
  std::vector<Tracked<Obstacles>> hazards_;
  std::vector<Tracked<FinWall>> walls_;
  std::vector<Seen> seen_;
  std::vector<Filling> filling_;
};

}  // namespace autoplay
}  // namespace rowfire
