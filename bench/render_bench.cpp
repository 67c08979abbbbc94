// Cost of gathering one frame's draw list, and the draw calls it needs, for the game's heaviest
// view: 2000 bullets in flight (each with its own coloured material copy) over a track.
#include <benchmark/benchmark.h>

#include "platform/host.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_module.h"

namespace {

// Each call makes one root node holding one shadow-casting renderer. The scale defaults to 1 on
// every axis, and calls given the same material pointer share that material until a renderer asks
// for its own.
void AddRenderer(rf::Scene& scene, const char* mesh, rf::Vec3 at, rf::MaterialRef material,
                 rf::Vec3 scale = rf::Vec3(1.0f)) {
  rf::Node* n = scene.CreateNode("R");
  n->SetPosition(at);
  n->SetLocalScale(scale);
  auto* r = n->AddComponent<rf::MeshRenderer>();
  r->SetMesh(mesh);
  r->SetSharedMaterial(std::move(material));
  r->castShadow = true;
}

// The scene is built once, before the timed loop, and no frame runs after that, so each iteration
// gathers the same list.
void BM_DrawListBullets(benchmark::State& state) {
  rf::render::RegisterTypes();
  rf::Host host;
  rf::render::Install(host);
  rf::Scene& scene = host.GetScene();
  rf::Node* cam = scene.CreateNode("Camera");
  cam->SetPosition({0, 9, -11});
  cam->SetEuler({32, 0, 0});
  cam->AddComponent<rf::Camera>();
  AddRenderer(scene, "box", {0, -0.05f, 65}, std::make_shared<rf::Material>("Floor"),
              {9, 0.1f, 150});
  for (int g = 0; g < 12; ++g)  // the row's guns
    AddRenderer(scene, "box", {float(g % 6) - 2.5f, 0.75f, float(g / 6)},
                std::make_shared<rf::Material>("Gun"));
  auto bullet = std::make_shared<rf::Material>("Bullet");
  const int bullets = static_cast<int>(state.range(0));
  for (int i = 0; i < bullets; ++i) {
    // Bullets fill rows of twelve, 0.7 apart across and 0.3 along the track, so bullet 13 is at x
    // -3.3, z 2.3.
    AddRenderer(scene, "capsule", {float(i % 12) * 0.7f - 4, 0.8f, 2 + float(i / 12) * 0.3f},
                bullet, {0.2f, 0.6f, 0.2f});
    // AddRenderer returns nothing, so the new node is found as the last root; this relies on new
    // nodes joining the end of the roots.
    auto* r = scene.Roots().back()->GetComponent<rf::MeshRenderer>();
    r->MutableMaterial()->SetColor({1, float(i % 6) / 5, 0.3f, 1});
  }
  rf::DrawList list;
  for (auto _ : state) {
    rf::BuildDrawList(scene, {540, 960}, 0.0, list);
    benchmark::DoNotOptimize(list.instances.data());
  }
  state.counters["draw_calls"] = list.DrawCalls();
  state.counters["batches"] = static_cast<double>(list.opaque.size() + list.transparent.size());
  state.counters["instances"] = static_cast<double>(list.instances.size());
}
BENCHMARK(BM_DrawListBullets)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
