// Cost of the preference store's two hot calls: a durable write (money picked up) and a read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/prefs/prefs_store.h"

namespace {

namespace fs = std::filesystem;

// A store in its own folder under /tmp, with about as many keys as the game keeps.
class BenchStore {
 public:
  BenchStore() {
    store_ = rf::PrefsStore::Open(folder_ / "prefs.db");
    for (int i = 0; i < 40; ++i) store_->SetInt("key" + std::to_string(i), i);
    store_->SetFloat("Currency", 0.0f);
  }
  ~BenchStore() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  rf::PrefsStore& operator*() { return *store_; }

 private:
  fs::path folder_ =
      fs::temp_directory_path() / ("rowfire-prefs-bench-" + std::to_string(getpid()));
  std::unique_ptr<rf::PrefsStore> store_;
};

void BM_PrefsSetFloat(benchmark::State& state) {
  BenchStore store;
  float money = 0.0f;
  for (auto _ : state) (*store).SetFloat("Currency", money += 1.0f);
}
BENCHMARK(BM_PrefsSetFloat);

void BM_PrefsGetFloat(benchmark::State& state) {
  BenchStore store;
  for (auto _ : state) benchmark::DoNotOptimize((*store).GetFloat("Currency"));
}
BENCHMARK(BM_PrefsGetFloat);

}  // namespace
