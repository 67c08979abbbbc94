// Whole runs of Level 1 played by the autopilot on the real data.
#include "autoplay/autoplay.h"

#include <gtest/gtest.h>

#include "common/display_locale.h"
#include "platform/core/log.h"

namespace rowfire::autoplay {
namespace {

// Plays whole runs through RunAutoplay and compares their outcomes, then checks the upgrade
// presets without playing. Run changes only the policy and the seed, so level and upgrades keep
// their defaults and outcomes differ by those two inputs alone. The fixture holds the classic
// locale for the length of each test.
class AutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override { rf::log::SetPrintLevel(rf::LogLevel::Error); }
  AutoplayOutcome Run(Policy policy, uint64_t seed) {
    AutoplayOptions options;
    options.policy = policy;
    options.seed = seed;
    return RunAutoplay(options);
  }
  testing::DisplayLocaleScope locale_scope{std::locale::classic()};
};

TEST_F(AutoplayTest, ARunRepeatsExactlyForItsSeed) {
  const AutoplayOutcome first = Run(Policy::Random, 7);
  const AutoplayOutcome again = Run(Policy::Random, 7);
  // Comparing the formatted text covers whatever FormatOutcome prints, so a difference in a
  // printed field breaks the match.
  EXPECT_EQ(FormatOutcome(first), FormatOutcome(again));
  EXPECT_EQ(first.result, "won");
  EXPECT_EQ(first.level_file, "1");
}

TEST_F(AutoplayTest, TheBestPolicyGetsFurtherDownTheFinishRoadThanNone) {
  const AutoplayOutcome none = Run(Policy::None, 3);
  const AutoplayOutcome best = Run(Policy::Best, 3);
  ASSERT_EQ(none.result, "won");
  ASSERT_EQ(best.result, "won");
  EXPECT_GT(none.finish_time, 0.0f);
  EXPECT_GT(best.distance, none.distance);
  EXPECT_GE(best.money, none.money);
}

TEST(UpgradeStatesTest, LaterStatesHoldMoreOfEveryUpgrade) {
  const UpgradeLevels fresh = LevelsOf(Upgrades::Fresh), mid = LevelsOf(Upgrades::Mid),
                      late = LevelsOf(Upgrades::Late);
  EXPECT_EQ(fresh.damage + fresh.fire_rate + fresh.range + fresh.income, 0);
  // Neighbouring pairs are enough: strict order carries over, so fresh below mid and mid below
  // late puts fresh below late.
  for (auto [a, b] : {std::pair{fresh, mid}, std::pair{mid, late}}) {
    EXPECT_LT(a.damage, b.damage);
    EXPECT_LT(a.fire_rate, b.fire_rate);
    EXPECT_LT(a.range, b.range);
    EXPECT_LT(a.income, b.income);
  }
}

}  // namespace
}  // namespace rowfire::autoplay
