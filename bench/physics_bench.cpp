// One physics step of the game's dominant workload (time per iteration = one headless frame with
// one physics step): N bullets (kinematic body, 0.2 x 0.2 x 0.6 trigger box on a layer that does
// not meet itself, moved 0.5 along z per step by a component) against 500 static 2 x 2 x 0.3
// trigger targets (x in -3..3, z in 5..40), through the real components and contact delivery. The
// bullets stand as a row of guns firing 20 shots a second leaves them: columns 0.7 apart, 1.5 apart
// along z, 30 to a column, each going back 45 units (a teleport, not swept) when it has flown them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "alloc_counter.h"
#include "platform/core/log.h"
#include "platform/host.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

constexpr int kTargets = 500;
constexpr int kPerColumn = 30;
constexpr float kFlight = 45.0f;

class Flight : public rf::Component {
 public:
  void Start() override { body_ = GetNode()->GetComponent<rf::Rigidbody>(); }
  void FixedUpdate() override {
    rf::Node* node = GetNode();
    rf::Vec3 p = node->LocalPosition();
    p.z += 0.5f;
    if (p.z <= kFlight) {
      node->SetLocalPosition(p);
      return;
    }
    p.z -= kFlight;
    body_->SetPosition(p);
  }

 private:
  rf::Rigidbody* body_ = nullptr;
};

class HitCounter : public rf::Component {
 public:
  long hits = 0;
  void OnTriggerEnter(rf::Collider&) override { ++hits; }
};

rf::Node* TriggerBox(rf::Scene& scene, rf::Vec3 position, rf::Vec3 size) {
  rf::Node* node = scene.CreateNode("box");
  node->SetPosition(position);
  auto* box = node->AddComponent<rf::BoxCollider>();
  box->size = size;
  box->isTrigger = true;
  return node;
}

void BM_PhysicsStep(benchmark::State& state) {
  rf::log::SetPrintLevel(rf::LogLevel::Warning);
  const int bullets = static_cast<int>(state.range(0));
  rf::Host host;
  rf::PhysicsWorld* world = host.Add(std::make_unique<rf::PhysicsWorld>());
  rf::physics::CollisionLayers layers;
  uint8_t bullet_layer = 0;
  layers.Add("Bullet", &bullet_layer);
  layers.SetMeets(bullet_layer, bullet_layer, false);
  world->SetLayers(layers);
  rf::Scene& scene = host.GetScene();
  for (int i = 0; i < kTargets; ++i) {
    const double f = std::fmod(i * 0.6180339887, 1.0);
    rf::Node* t = TriggerBox(scene, {-3.0f + 6.0f * float(f), 0, 5.0f + 35.0f * i / (kTargets - 1)},
                             {2, 2, 0.3f});
    t->AddComponent<HitCounter>();
  }
  const int columns = (bullets + kPerColumn - 1) / kPerColumn;
  for (int i = 0; i < bullets; ++i) {
    const int g = i % columns, k = i / columns;
    const float x = (float(g) - float(columns - 1) / 2.0f) * 0.7f;
    rf::Node* b =
        TriggerBox(scene, {x, 0, 0.5f + 1.5f * float(k) + 0.5f * float(g % 3)}, {0.2f, 0.2f, 0.6f});
    b->GetComponent<rf::BoxCollider>()->SetLayer("Bullet");
    b->AddComponent<rf::Rigidbody>()->isKinematic = true;
    b->AddComponent<Flight>();
  }
  host.RunFrames(200);  // warm: every vector at its working size, contacts in steady state
  const rf::bench::AllocationScope allocations;
  double physics_ms = 0.0;
  for (auto _ : state) {
    host.Frame();
    physics_ms += world->GetStats().last_step_ms;
  }
  state.counters["allocs_per_step"] =
      benchmark::Counter(double(allocations.Count()), benchmark::Counter::kAvgIterations);
  // The physics world's own share of the frame (the rest is the scene's per-frame loops).
  state.counters["world_us"] =
      benchmark::Counter(physics_ms * 1000.0, benchmark::Counter::kAvgIterations);
  state.counters["contacts"] = double(world->GetStats().contacts);
  state.SetItemsProcessed(state.iterations() * bullets);
}
BENCHMARK(BM_PhysicsStep)->Arg(300)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
