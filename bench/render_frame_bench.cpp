// The render preparation of real game frames, with no display: Level 1 played by the screenshot
// script (tools/shots/run.json) from 15 s on, and on the finish road. Each iteration plays one
// game frame untimed, then times gathering that frame's draw list; the counters are what the
// frames submit on average (the same sums the renderer's counters make).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "game/game_host.h"
#include "platform/core/log.h"
#include "platform/reflect/template_library.h"
#include "platform/render/draw_list.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "scenario/scenario.h"

namespace {

constexpr rf::Vec2 kScreen{540, 960};
constexpr int kFrames = 300;  // five seconds of play

std::shared_ptr<const rowfire::Scenario> ShotScript(std::string& problem) {
  const std::string file = std::string(ROWFIRE_SOURCE_DIR) + "/tools/shots/run.json";
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  rf::reflect::Json json;
  std::vector<rf::reflect::Issue> issues;
  auto script = std::make_shared<rowfire::Scenario>();
  if (!rf::reflect::ParseText(text.str(), file, json, issues) ||
      !rowfire::Scenario::Parse(json, file, *script, issues)) {
    problem = file + ": " + (issues.empty() ? "unreadable" : issues.front().ToString());
    return nullptr;
  }
  return script;
}

struct Sums {
  double draw_calls = 0, instances = 0, triangles = 0, bytes = 0, culled = 0;
  int max_draw_calls = 0;
  double max_triangles = 0;
};

template <class T>
double BytesOf(const std::vector<T>& v) {
  return static_cast<double>(v.size() * sizeof(T));
}

void Add(const rf::Scene& scene, const rf::DrawList& list, Sums& sums) {
  double triangles = 1;  // the sky
  for (const auto* batches : {&list.opaque, &list.transparent})
    for (const rf::MeshBatch& b : *batches)
      triangles += static_cast<double>(b.mesh->indices.size() / 3) * b.count;
  triangles += 2.0 * static_cast<double>(list.shadows.size() + list.sprite_instances.size() +
                                         list.particles.size());
  triangles += static_cast<double>(list.trails.size() / 3);
  size_t renderers = 0;
  for (const rf::MeshRenderer* r : scene.FindComponents<rf::MeshRenderer>())
    if (r->GetMesh()) ++renderers;
  sums.draw_calls += list.DrawCalls();
  sums.max_draw_calls = std::max(sums.max_draw_calls, list.DrawCalls());
  sums.instances += static_cast<double>(list.instances.size());
  sums.triangles += triangles;
  sums.max_triangles = std::max(sums.max_triangles, triangles);
  sums.bytes += BytesOf(list.instances) + BytesOf(list.shadows) + BytesOf(list.sprite_instances) +
                BytesOf(list.particles) + BytesOf(list.trails);
  sums.culled += static_cast<double>(renderers - list.instances.size());
}

// `from`: the script frame the timed frames start at (counted from the scene load).
void BM_DrawListGameFrame(benchmark::State& state) {
  rf::log::SetPrintLevel(rf::LogLevel::Error);
  std::string problem;
  auto script = ShotScript(problem);
  if (!script) return state.SkipWithError(problem.c_str());
  rowfire::GameHostOptions options;
  options.seed = script->seed;
  options.prepare = rowfire::ScriptSetUp(script);
  auto host = rowfire::CreateGameHost(options);
  if (!host->LoadScene(rowfire::kGameSceneIndex))
    return state.SkipWithError("the game scene did not load");
  host->RunFrames(static_cast<int>(state.range(0)));
  rf::DrawList list;
  Sums sums;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (frames > 0) Add(host->GetScene(), list, sums);  // the scene the list was made of
    host->Frame();
    state.ResumeTiming();
    rf::BuildDrawList(host->GetScene(), kScreen, host->GetTime().time, list);
    benchmark::DoNotOptimize(list.instances.data());
    ++frames;
  }
  Add(host->GetScene(), list, sums);
  const double n = frames;
  state.counters["draw_calls"] = sums.draw_calls / n;
  state.counters["max_draw_calls"] = sums.max_draw_calls;
  state.counters["instances"] = sums.instances / n;
  state.counters["triangles"] = sums.triangles / n;
  state.counters["max_triangles"] = sums.max_triangles;
  state.counters["KB_uploaded"] = sums.bytes / n / 1024.0;
  state.counters["culled"] = sums.culled / n;
}
// Level 1 at 15 s (frame 910 of the script), and the finish road (frame 1980: the walls).
BENCHMARK(BM_DrawListGameFrame)
    ->ArgName("from_frame")
    ->Arg(910)
    ->Arg(1980)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
