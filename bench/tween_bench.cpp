// Cost of the tween update with many live tweens (time per iteration = one headless frame), and
// heap allocations in steady state: per frame, and per tween start.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "alloc_counter.h"
#include "platform/core/log.h"
#include "platform/host.h"
#include "platform/tween/tween.h"

namespace {

// A delay that starts the next one when it ends, as the game's chains of timers do.
void Chain(rf::Node* time, float seconds) {
  rf::Tween::Timer(time, seconds, [time, seconds] { Chain(time, seconds); });
}

// A headless host with `count` live tweens of the game's usual kinds on their own nodes: a tenth
// are self-restarting timers, the rest loop forever.
class Workload {
 public:
  explicit Workload(int count) {
    tweens_ = host_.Add(std::make_unique<rf::TweenManager>(host_));
    rf::Node* time = host_.GetScene().CreateNode("Time");
    for (int i = 0; i < count; ++i) {
      rf::Node* n = host_.GetScene().CreateNode("n");
      nodes_.push_back(n);
      const float d = 0.2f + 0.01f * static_cast<float>(i % 37);
      switch (i % 10) {
        case 0:
          Chain(time, d);
          break;
        case 1:
        case 2:
        case 3:
          rf::Tween::MoveLocalX(n, 3.0f, d).Loops(-1, rf::Loop::Yoyo);
          break;
        case 4:
        case 5:
          rf::Tween::Scale(n, 0.2f, d).Relative().Loops(-1, rf::Loop::Yoyo);
          break;
        case 6:
        case 7:
          rf::Tween::RotateLocal(n, rf::Vec3(0, 360, 0), d)
              .Relative()
              .Ease(rf::Ease::Linear)
              .Loops(-1);
          break;
        case 8: {
          float* v = &values_[static_cast<size_t>(i) % values_.size()];
          rf::Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, d, n).Loops(-1);
          break;
        }
        default:
          rf::Tween::ShakePosition(n, d, 0.2f, 40, 90.0f).Loops(-1);
          break;
      }
    }
  }

  void Frame() { host_.Frame(); }
  rf::TweenManager& Tweens() { return *tweens_; }
  rf::Node* NodeAt(size_t i) const { return nodes_[i % nodes_.size()]; }

 private:
  rf::Host host_;
  rf::TweenManager* tweens_ = nullptr;
  std::vector<rf::Node*> nodes_;
  std::array<float, 64> values_{};
};

// Starts `count` tweens of three kinds, each with delay, ease, a 40-character id and a 48-byte
// callback, then kills them; returns the heap allocations per start.
double AllocationsPerStart(Workload& w, int count) {
  constexpr std::string_view kId = "start.of.a.tween.with.a.forty.char.id.xx";
  static_assert(kId.size() == 40);
  if (const char* trace = std::getenv("ROWFIRE_TRACE_ALLOCS"))
    rf::bench::TraceNextAllocations(std::atoi(trace));
  rf::bench::AllocationScope scope;
  for (int i = 0; i < count; ++i) {
    rf::Node* n = w.NodeAt(static_cast<size_t>(i));
    const std::array<void*, 6> capture{n, n, n, n, n, n};  // 48 bytes
    rf::TweenHandle h;
    switch (i % 3) {
      case 0:
        h = rf::Tween::MoveLocalY(n, 1.0f, 0.3f);
        break;
      case 1:
        h = rf::Tween::ShakePosition(n, 0.3f, 0.2f, 40, 90.0f);
        break;
      default:
        h = rf::Tween::Jump(n, rf::Vec3(0, 0, 5), 2.0f, 1, 0.3f);
        break;
    }
    h.Ease(rf::Ease::OutBack).Delay(0.1f).Id(kId).OnComplete([capture] {
      benchmark::DoNotOptimize(capture);
    });
  }
  rf::Tweens::Kill(kId);
  return static_cast<double>(scope.Count()) / count;
}

void BM_TweenUpdate(benchmark::State& state) {
  rf::log::SetPrintLevel(rf::LogLevel::Warning);
  const int count = static_cast<int>(state.range(0));
  Workload w(count);
  for (int i = 0; i < 120; ++i) w.Frame();  // warm: every chain has restarted at least once
  AllocationsPerStart(w, count);            // warm the pool for the measured starts

  rf::bench::AllocationScope frames;
  for (auto _ : state) w.Frame();
  const uint64_t frame_allocations = frames.Count();

  state.counters["live"] = static_cast<double>(w.Tweens().LiveCount());
  state.counters["allocs_per_frame"] =
      static_cast<double>(frame_allocations) / static_cast<double>(state.iterations());
  state.counters["allocs_per_start"] = AllocationsPerStart(w, count);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
