// Scene loading and template instantiation through the real host.
#include <benchmark/benchmark.h>

#include "game/game_host.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"

namespace {

// One host serves all iterations, so from the second on the scene is loaded into a host that has
// already loaded it.
void BM_SceneLoad(benchmark::State& state) {
  rf::log::SetPrintLevel(rf::LogLevel::Warning);
  auto host = rowfire::CreateGameHost({});
  for (auto _ : state) {
    if (!host->LoadScene(rowfire::kGameSceneIndex)) state.SkipWithError("the game scene did not load");
  }
  state.SetLabel("game scene + level 1");
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

// Gives the copy both a plain value and a reference to another node to deal with.
struct Ballast : rf::Component {
  float value = 1.0f;
  rf::Ref<rf::Node> link;
};

// A tree of `count` nodes, each with one component referring to its parent.
std::unique_ptr<rf::Node> MakeTree(int count) {
  rf::reflect::Registry::Component<Ballast>("BenchBallast")
      .Field("value", &Ballast::value)
      .Field("link", &Ballast::link);
  auto root = std::make_unique<rf::Node>("Root");
  // Plain pointers in creation order; the nodes are owned by the tree under the root.
  std::vector<rf::Node*> all{root.get()};
  for (int i = 1; i < count; ++i) {
    // Eight children to a parent: nodes 1 to 8 hang from the root, node 9 from node 1. The index
    // is always below i, so the parent already exists.
    rf::Node* parent = all[static_cast<size_t>(i - 1) / 8];
    rf::Node* child = parent->AddChild(std::make_unique<rf::Node>("N" + std::to_string(i)));
    child->AddComponent<Ballast>()->link = rf::Ref<rf::Node>(parent);
    all.push_back(child);
  }
  return root;
}

// Times copying and destroying together; the copy goes within its own iteration, so the scene does
// not grow.
void BM_InstantiateDestroy(benchmark::State& state) {
  rf::Host host;
  auto prototype = MakeTree(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    rf::Node* copy = host.Instantiate(*prototype);
    host.GetScene().DestroyImmediate(copy);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InstantiateDestroy)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
