// rowfire storm [G R T]: the workload that dominates the game, defined so that another engine can
// run exactly the same one.
//
// G shooters stand in a row at z = 0, shooter g at x = (g - (G - 1) / 2) * 0.7. By the end of step
// s (from 0) each has fired floor((s + 1) R / 60) bullets in all, the shots it owes fired at the
// start of the step at its own position. A bullet is a pooled node with a kinematic body and a
// 0.2 x 0.2 x 0.6 trigger box on the collision layer "Bullet", which does not meet itself, moved
// 0.5 along +z in every step and recycled after 90 steps.
// Target i is a 2 x 2 x 0.3 trigger box at x = -3 + 6 frac(i * 0.6180339887), y = 0,
// z = 5 + 35 i / max(T - 1, 1); a bullet entering it counts one hit and is recycled at once.
#include "app/storm.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/host.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace rowfire::app {
namespace {

constexpr int kSteps = 3600;
constexpr int kFlightSteps = 90;
constexpr float kStepLength = 0.5f;
constexpr float kShooterSpacing = 0.7f;
constexpr rf::Vec3 kBulletSize{0.2f, 0.2f, 0.6f};
constexpr rf::Vec3 kTargetSize{2.0f, 2.0f, 0.3f};

struct StormConfig {
  int shooters = 12;
  int rate = 20;  // bullets per second and shooter
  int targets = 60;
};

struct StormCounts {
  long fired = 0;
  long hits = 0;
  long live = 0;
  long max_live = 0;
};

class BulletPool;

// Flies its node 0.5 along z each step; after 90 steps it goes back to the pool.
class StormBullet : public rf::Component {
 public:
  BulletPool* pool = nullptr;
  void OnEnable() override { steps_ = 0; }
  void FixedUpdate() override;
  void Recycle();

 private:
  int steps_ = 0;
};

// Inactive bullets, warmed before the run so that handing one out only activates a node.
class BulletPool {
 public:
  BulletPool(rf::Scene& scene, StormCounts& counts) : scene_(scene), counts_(counts) {}

  // Creates `count` bullets, each parked apart from the others, active for one warming frame.
  void Prepare(int count) {
    for (int i = 0; i < count; ++i) idle_.push_back(Make(i));
  }
  void Park() {
    for (StormBullet* b : idle_) b->GetNode()->SetActive(false);
  }

  void Fire(const rf::Vec3& at) {
    if (idle_.empty()) {
      rf::log::Warning("storm: the bullet pool ran dry; growing it");
      Park(idle_.emplace_back(Make(static_cast<int>(idle_.size()) + 100000)));
    }
    StormBullet* b = idle_.back();
    idle_.pop_back();
    b->GetNode()->SetPosition(at);
    b->GetNode()->SetActive(true);
    ++counts_.fired;
    counts_.max_live = std::max(counts_.max_live, ++counts_.live);
  }

  void Return(StormBullet* b) {
    b->GetNode()->SetActive(false);
    idle_.push_back(b);
    --counts_.live;
  }

 private:
  StormBullet* Make(int index) {
    rf::Node* node = scene_.CreateNode("Bullet");
    node->SetTag("Bullet");
    node->SetPosition({static_cast<float>(index), -1000.0f, 0.0f});
    node->AddComponent<rf::Rigidbody>()->isKinematic = true;
    auto* box = node->AddComponent<rf::BoxCollider>();
    box->size = kBulletSize;
    box->isTrigger = true;
    box->SetLayer("Bullet");
    auto* bullet = node->AddComponent<StormBullet>();
    bullet->pool = this;
    return bullet;
  }
  void Park(StormBullet* b) { b->GetNode()->SetActive(false); }

  rf::Scene& scene_;
  StormCounts& counts_;
  std::vector<StormBullet*> idle_;  // inactive nodes of the scene; the pool outlives none of them
};

void StormBullet::FixedUpdate() {
  if (steps_ == kFlightSteps) return Recycle();
  GetNode()->Translate({0.0f, 0.0f, kStepLength});
  ++steps_;
}

void StormBullet::Recycle() {
  if (GetNode()->ActiveSelf()) pool->Return(this);
}

// Fires, at the start of each step, the shots owed by then.
class Shooter : public rf::Component {
 public:
  BulletPool* pool = nullptr;
  int rate = 20;
  void FixedUpdate() override {
    const long owed = (step_ + 1) * rate / 60;
    for (; fired_ < owed; ++fired_) pool->Fire(GetNode()->Position());
    ++step_;
  }

 private:
  long step_ = 0;
  long fired_ = 0;
};

class Target : public rf::Component {
 public:
  StormCounts* counts = nullptr;
  void OnTriggerEnter(rf::Collider& other) override {
    rf::Node* node = other.GetNode();
    if (!node->CompareTag("Bullet")) return;
    auto* bullet = node->GetComponent<StormBullet>();
    if (!bullet || !node->ActiveSelf()) return;
    ++counts->hits;
    bullet->Recycle();
  }
};

rf::physics::CollisionLayers BulletLayers() {
  rf::physics::CollisionLayers layers;
  uint8_t bullet = 0;
  layers.Add("Bullet", &bullet);
  layers.SetMeets(bullet, bullet, false);
  return layers;
}

float ShooterX(int g, int shooters) {
  return (static_cast<float>(g) - static_cast<float>(shooters - 1) / 2.0f) * kShooterSpacing;
}
rf::Vec3 TargetPosition(int i, int targets) {
  const double f = std::fmod(i * 0.6180339887, 1.0);
  return {-3.0f + 6.0f * static_cast<float>(f), 0.0f,
          5.0f + 35.0f * static_cast<float>(i) / static_cast<float>(std::max(targets - 1, 1))};
}

// Bullets that cross some target before the run ends: each must be a hit, or contacts were
// missed. A bullet fired at step s flies min(90, 3600 - s) steps of 0.5; its box (half length
// 0.3) reaches a target (half depth 0.15) at z when 0.5 m + 0.3 >= z - 0.15.
long CrossingBullets(const StormConfig& c) {
  long crossing = 0;
  for (int g = 0; g < c.shooters; ++g) {
    const float x = ShooterX(g, c.shooters);
    float nearest_z = INFINITY;  // of the targets this column passes through
    for (int i = 0; i < c.targets; ++i) {
      const rf::Vec3 t = TargetPosition(i, c.targets);
      if (std::abs(t.x - x) <= 0.5f * (kTargetSize.x + kBulletSize.x))
        nearest_z = std::min(nearest_z, t.z);
    }
    if (!std::isfinite(nearest_z)) continue;
    long fired_before = 0;
    for (long s = 0; s < kSteps; ++s) {
      const long owed = (s + 1) * c.rate / 60;
      const long moves = std::min<long>(kFlightSteps, kSteps - s);
      if (kStepLength * moves + 0.5f * kBulletSize.z >= nearest_z - 0.5f * kTargetSize.z)
        crossing += owed - fired_before;
      fired_before = owed;
    }
  }
  return crossing;
}

bool ParseArgs(const std::vector<std::string>& args, StormConfig& config) {
  struct Arg {
    const char* name;
    int* value;
    long max;
  };
  const Arg limits[] = {{"G (shooters)", &config.shooters, 1000},
                        {"R (bullets per second per shooter)", &config.rate, 600},
                        {"T (targets)", &config.targets, 10000}};
  if (args.size() > 3) {
    std::fprintf(stderr, "rowfire storm: at most three arguments (G R T), got %zu\n", args.size());
    return false;
  }
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& text = args[k];
    size_t used = 0;
    long value = 0;
    try {
      value = std::stol(text, &used);
    } catch (...) {
      used = 0;
    }
    if (used != text.size() || text.empty() || value < 1 || value > limits[k].max) {
      std::fprintf(stderr, "rowfire storm: %s must be a whole number from 1 to %ld, got \"%s\"\n",
                   limits[k].name, limits[k].max, text.c_str());
      return false;
    }
    *limits[k].value = static_cast<int>(value);
  }
  return true;
}

}  // namespace

int Storm(const std::vector<std::string>& args) {
  StormConfig config;
  if (!ParseArgs(args, config)) {
    std::fprintf(stderr, "usage: rowfire storm [G R T]   (defaults 12 20 60)\n");
    return 2;
  }
  rf::log::SetPrintLevel(rf::LogLevel::Warning);
  rf::Host host;
  rf::PhysicsWorld* world = host.Add(std::make_unique<rf::PhysicsWorld>());
  world->SetLayers(BulletLayers());
  rf::Scene& scene = host.GetScene();
  StormCounts counts;
  BulletPool pool(scene, counts);

  std::vector<Shooter*> shooters;
  for (int g = 0; g < config.shooters; ++g) {
    rf::Node* node = scene.CreateNode("Shooter");
    node->SetPosition({ShooterX(g, config.shooters), 0.0f, 0.0f});
    auto* shooter = node->AddComponent<Shooter>();
    shooter->pool = &pool;
    shooter->rate = config.rate;
    shooter->SetEnabled(false);  // not during the warming frame
    shooters.push_back(shooter);
  }
  for (int i = 0; i < config.targets; ++i) {
    rf::Node* node = scene.CreateNode("Target");
    node->SetPosition(TargetPosition(i, config.targets));
    auto* box = node->AddComponent<rf::BoxCollider>();
    box->size = kTargetSize;
    box->isTrigger = true;
    node->AddComponent<Target>()->counts = &counts;
  }
  // Every bullet that can be alive at once, started once (a first frame) and then parked, so
  // that the run only activates and deactivates nodes.
  const int per_shooter = (kFlightSteps + 1) * config.rate / 60 + 2;
  pool.Prepare(config.shooters * per_shooter);
  host.Frame();
  pool.Park();
  for (Shooter* s : shooters) s->SetEnabled(true);
  const long steps_before = world->GetStats().steps;

  const auto start = std::chrono::steady_clock::now();
  for (int s = 0; s < kSteps; ++s) host.Frame();
  const double wall_s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const long steps = world->GetStats().steps - steps_before;
  std::printf("steps=%ld fired=%ld hits=%ld max_live=%ld wall_s=%.3f us_per_step=%.1f\n", steps,
              counts.fired, counts.hits, counts.max_live, wall_s, wall_s * 1e6 / kSteps);
  const long crossing = CrossingBullets(config);
  if (crossing != counts.hits)
    rf::log::Warning("storm: " + std::to_string(crossing) + " bullets crossed a target but " +
                     std::to_string(counts.hits) + " hits were counted");
  return steps == kSteps ? 0 : 1;
}

}  // namespace rowfire::app
