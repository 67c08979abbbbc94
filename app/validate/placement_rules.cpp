// Where a level puts its track objects and what their numbers let the row do: on the road and
// between the start and the finish, one finish at a distance the physics can run, gate values
// and steps the row can bank, platform factors the row can run on, rack sizes and gun levels the
// game holds. Each of these loads as valid JSON and plays wrong without a word.
#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/validate/rule_helpers.h"
#include "framework/dp_manager.h"
#include "framework/ex_level_manager.h"
#include "level_end/level_end.h"
#include "track/collectable_controller.h"
#include "track/gate_behaviour.h"
#include "track/obstacle_rl.h"
#include "track/obstacles.h"
#include "track/platforms.h"
#include "track/traps.h"
#include "track/weapon_door_controller.h"
#include "weapons/weapon_controller.h"
#include "weapons/weapon_level.h"

namespace rowfire::validate {
namespace {

constexpr float kRoadHalfWidth = 4.5f;  // the floor and the finish road are 9 wide
// Beyond this the floats of the physics lose the centimetres a contact needs.
constexpr float kMaxFinishZ = 10000.0f;

std::string Number(double value) {
  return fmt::format("{:g}", value);
}

// What a gate banks: its value times the gate multiplier, at most the gate maximum (the design
// parameters of the scene that plays the levels, else their defaults).
struct GateBounds {
  float multiplier = dp_defaults::kGateEarnMultiplier;
  float max_earn = dp_defaults::kGateMaxEarn;
  float LargestValue() const { return multiplier > 0.0f ? max_earn / multiplier : max_earn; }
};

GateBounds BoundsOf(const DataSet& data) {
  for (const auto& file : data.files) {
    if (file->Kind() != FileKind::kScene) continue;
    if (!file->Root().GetComponentInChildren<EX_LevelManager>(true)) continue;
    if (const auto* dp = file->Root().GetComponentInChildren<DPManager>(true))
      return {dp->GateEarnMultiplier, dp->GateMaxEarn};
  }
  return {};
}

// The pointer of a node's position: its own "position", or the placing node's.
std::string PositionPointer(const DataFile& file, const rf::Node& node) {
  const Placement* placement = file.PlacementOf(node);
  if (placement && placement->root != &node) return placement->pointer;
  return file.PointerOf(node) + "/position";
}

template <class T>
void AddAll(const rf::Node& root, std::vector<const rf::Component*>& out) {
  std::vector<T*> found;
  root.GetComponentsInChildren(found, true);
  out.insert(out.end(), found.begin(), found.end());
}

// The objects the row meets: waiting guns count, guns in a door or on a crate go with it.
std::vector<const rf::Component*> TrackObjects(const rf::Node& root) {
  std::vector<const rf::Component*> out;
  AddAll<GateBehaviour>(root, out);
  AddAll<WeaponDoorController>(root, out);
  AddAll<CollectableController>(root, out);
  AddAll<Obstacles>(root, out);
  AddAll<ObstacleRL>(root, out);
  AddAll<Traps>(root, out);
  AddAll<Platforms>(root, out);
  std::vector<WeaponController*> guns;
  root.GetComponentsInChildren(guns, true);
  for (const WeaponController* gun : guns)
    if (!gun->GetNode()->GetComponentInParent<WeaponDoorController>() &&
        !gun->GetNode()->GetComponentInParent<CollectableController>())
      out.push_back(gun);
  return out;
}

void Finish(const DataFile& file, const std::vector<LevelEnd*>& ends, Report& report) {
  for (size_t i = 1; i < ends.size(); ++i)
    report.At(file, *ends[i],
              {"", "a second finish road (the first is on \"" + ends[0]->GetNode()->Name() +
                       "\"); the game keeps whichever registers last"});
  const float z = ends.front()->GetNode()->Position().z;
  if (!(z > 0.0f && z <= kMaxFinishZ))
    report.At(file, PositionPointer(file, *ends.front()->GetNode()),
              "the finish stands at z = " + Number(z) + "; it lies ahead of the start, at most " +
                  Number(kMaxFinishZ) + " units, where the physics still resolves a contact");
}

// On the road and, on a level with a finish, between the start and the finish.
void OnTheRoad(const DataFile& file, const rf::Component& object, const LevelEnd* end,
               Report& report) {
  const rf::Node& node = *object.GetNode();
  const rf::Vec3 at = node.Position();
  const std::string what = Describe(object);
  if (!(std::abs(at.x) <= kRoadHalfWidth))
    report.At(file, PositionPointer(file, node),
              what + " stands at x = " + Number(at.x) + ", off the road (x from -" +
                  Number(kRoadHalfWidth) + " to " + Number(kRoadHalfWidth) +
                  "); the row never meets it");
  if (!end) return;
  const float finish = end->GetNode()->Position().z;
  if (!(at.z >= 0.0f && at.z < finish))
    report.At(file, PositionPointer(file, node),
              what + " stands at z = " + Number(at.z) + ", " +
                  (at.z < 0.0f ? std::string("behind the start")
                               : "past the finish at z = " + Number(finish)) +
                  "; the row never meets it");
}

void Gate(const DataFile& file, const GateBehaviour& g, const GateBounds& bounds, Report& report) {
  if (g._gateType == GateBehaviour::GateTypes::Merge) return;
  const float largest = bounds.LargestValue();
  const std::string bank = "a gate banks its value x " + Number(bounds.multiplier) + ", at most " +
                           Number(bounds.max_earn);
  if (!(std::abs(g._gateValue) <= largest))
    report.At(file, g,
              {"_gateValue", "_gateValue " + Number(g._gateValue) + " lies beyond +-" +
                                 Number(largest) + "; " + bank});
  if (!g.isLimitedGate) return;
  if (g.LimitValue == 0.0f)
    report.At(file, g, {"LimitValue", "a limited gate with a step of 0 never changes its value"});
  else if (!(std::abs(g.LimitValue) <= largest))
    report.At(file, g,
              {"LimitValue", "the step " + Number(g.LimitValue) + " lies beyond +-" +
                                 Number(largest) + "; one shot would pass what " + bank});
}

void Floor(const DataFile& file, const Platforms& p, Report& report) {
  if (!p.ValidType()) {
    report.At(file, p,
              {"PlatformType", "PlatformType " + std::to_string(static_cast<int>(p.PlatformType)) +
                                   " is not one of backward 0, forward 1, left 2, right 3; the "
                                   "platform pushes nothing"});
    return;
  }
  using T = Platforms::PlatformTypes;
  if (p.PlatformType == T::backward && !(p.speedFactor > 0.0f))
    report.At(file, p,
              {"speedFactor",
               "a backward platform divides the row's speed by speedFactor, and it "
               "is " +
                   Number(p.speedFactor) + "; it must be above 0"});
  if (p.PlatformType == T::forward && !(p.speedFactor > 0.0f))
    report.At(file, p,
              {"speedFactor",
               "a forward platform multiplies the row's speed by speedFactor, and "
               "it is " +
                   Number(p.speedFactor) + ", which stops the row"});
}

// The highest level a gun's models show: n models of n - 1 attachments each (levels per model
// are the model count), from level 0.
int LastLookOf(const WeaponController& gun) {
  const rf::Node* models = gun._weapons.Get();
  const int n = models ? static_cast<int>(models->ChildCount()) : 0;
  return n > 0 ? n * n - 1 : 0;
}

void GunLevel(const DataFile& file, const rf::Component& holder, const std::string& field,
              int level, const WeaponController* gun, Report& report) {
  const int last = gun ? LastLookOf(*gun) : weapon_level::kMaxLevel;
  if (level >= 0 && level <= last) return;
  report.At(file, holder,
            {field, field + " " + std::to_string(level) + " is past the last level the gun's " +
                        "models show (" + std::to_string(last) + ")"});
}

void Numbers(const DataFile& file, const GateBounds& bounds, Report& report) {
  std::vector<GateBehaviour*> gates;
  std::vector<Platforms*> platforms;
  std::vector<WeaponDoorController*> doors;
  std::vector<CollectableController*> crates;
  file.Root().GetComponentsInChildren(gates, true);
  file.Root().GetComponentsInChildren(platforms, true);
  file.Root().GetComponentsInChildren(doors, true);
  file.Root().GetComponentsInChildren(crates, true);
  for (const GateBehaviour* g : gates) Gate(file, *g, bounds, report);
  for (const Platforms* p : platforms) Floor(file, *p, report);
  for (const WeaponDoorController* d : doors) {
    if (d->_maxBulletCount > WeaponDoorController::kMaxRackBullets)
      report.At(
          file, *d,
          {"_maxBulletCount",
           "_maxBulletCount " + std::to_string(d->_maxBulletCount) + " is above " +
               std::to_string(WeaponDoorController::kMaxRackBullets) + ", the most a rack holds"});
    for (size_t i = 0; i < d->_weaponLevels.size() && i < d->_doors.size(); ++i) {
      const rf::Node* door = d->_doors[i].Get();
      const WeaponController* gun =
          door ? door->GetComponentInChildren<WeaponController>(true) : nullptr;
      if (d->_weaponLevels[i] >= 0)  // negative ones: the door rules
        GunLevel(file, *d, "_weaponLevels/" + std::to_string(i), d->_weaponLevels[i], gun, report);
    }
  }
  for (const CollectableController* c : crates) {
    const rf::Node* platform = c->_platform.Get();
    const WeaponController* gun = platform && platform->ChildCount()
                                      ? platform->Child(0)->GetComponent<WeaponController>()
                                      : nullptr;
    if (c->_weaponLevel >= 0) GunLevel(file, *c, "_weaponLevel", c->_weaponLevel, gun, report);
  }
}

}  // namespace

void CheckPlacement(const DataSet& data, Report& report) {
  const GateBounds bounds = BoundsOf(data);
  for (const auto& file : data.files) {
    if (file->Kind() != FileKind::kLevel) continue;
    std::vector<LevelEnd*> ends;
    file->Root().GetComponentsInChildren(ends, true);
    if (!ends.empty()) Finish(*file, ends, report);
    const LevelEnd* end = ends.empty() ? nullptr : ends.front();
    for (const rf::Component* object : TrackObjects(file->Root()))
      OnTheRoad(*file, *object, end, report);
    Numbers(*file, bounds, report);
  }
}

}  // namespace rowfire::validate
