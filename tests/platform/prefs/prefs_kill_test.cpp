// A writer killed with SIGKILL at any moment leaves a store that opens, holding only values that
// were written, and every write that returned before the kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "common/temp_dir.h"
#include "common/test_seed.h"
#include "platform/prefs/prefs_store.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

// Step s of the writer buys the s-th upgrade at its price, sets the balance and the level, in
// that order; every value tells the step it belongs to.
float CostOf(int step) {
  return 100.0f * static_cast<float>(step) + 0.5f;
}
float MoneyOf(int step) {
  return 1.25f * static_cast<float>(step);
}

// The child: continues from the stored level and reports each step whose four writes returned
// true. Never returns.
[[noreturn]] void WriteForever(const fs::path& file, int report_fd) {
  auto store = PrefsStore::Open(file);
  int step = store->GetInt("level", 0);
  for (int i = 0; i < 1'000'000; ++i) {
    ++step;
    const bool saved = store->SetInt("IncDamageLevel", step) &&
                       store->SetFloat("IncDamageCost", CostOf(step)) &&
                       store->SetFloat("Currency", MoneyOf(step)) && store->SetInt("level", step);
    if (!saved || write(report_fd, &step, sizeof step) != sizeof step) _exit(3);
  }
  _exit(0);
}

// The last step the child reported before it died; 0 when none.
int LastReported(int read_fd) {
  int step = 0;
  int last = 0;
  while (read(read_fd, &step, sizeof step) == sizeof step) last = step;
  return last;
}

// Empty when the store holds the state of step `level` or a step in progress after it.
std::string CheckValues(const PrefsStore& store, int reported) {
  const int level = store.GetInt("level", 0);
  if (level < reported)
    return "level " + std::to_string(level) + " lost reported step " + std::to_string(reported);
  if (level > reported + 1) return "level " + std::to_string(level) + " was never written";
  // Written before "level" in each step: this step's value or the next one's (none yet, before
  // the first step is complete).
  const auto one_of = [level](double value, double now, double next) {
    return value == now || value == next || (level == 0 && value == -1);
  };
  const int bought = store.GetInt("IncDamageLevel", -1);
  if (!one_of(bought, level, level + 1)) return "IncDamageLevel " + std::to_string(bought);
  const float cost = store.GetFloat("IncDamageCost", -1.0f);
  if (!one_of(cost, CostOf(level), CostOf(level + 1))) return "cost " + std::to_string(cost);
  const float money = store.GetFloat("Currency", -1.0f);
  if (!one_of(money, MoneyOf(level), MoneyOf(level + 1)))
    return "Currency " + std::to_string(money);
  return {};
}

TEST(PrefsCrashTest, KilledWritersLoseNoSavedValueAndTearNone) {
  testing::TempDir dir;
  const fs::path file = dir / "rowfire/prefs.db";
  // The sleeps before the kills come from the seed; ROWFIRE_TEST_SEED replays those of a run.
  const uint32_t seed = testing::TestSeed();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (replay with ROWFIRE_TEST_SEED=" +
               std::to_string(seed) + ")");
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> wait_us(0, 40'000);
  int reported = 0;
  for (int kill_no = 0; kill_no < 50; ++kill_no) {
    SCOPED_TRACE("kill " + std::to_string(kill_no));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteForever(file, fds[1]);
    }
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(wait_us(rng)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
    reported = std::max(reported, LastReported(fds[0]));
    close(fds[0]);

    auto store = PrefsStore::Open(file);
    ASSERT_EQ(store->Status().mode, PrefsMode::Saving) << store->Status().Line();
    EXPECT_EQ(CheckValues(*store, reported), "");
    reported = std::max(reported, store->GetInt("level", 0));
  }
  for (const auto& item : fs::directory_iterator(file.parent_path())) {
    EXPECT_EQ(item.path().filename().string().find(".corrupt-"), std::string::npos)
        << "moved aside: " << item.path();
  }
  EXPECT_GT(reported, 0) << "no writer got to write";
}

}  // namespace
}  // namespace rf
