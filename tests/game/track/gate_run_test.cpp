// Gates met by the running row in the real game scene: the row's guns shoot them up, the row's
// own contact passes them, what was shot in is banked, and a neighbour pair banks once.
#include "common/game_fixture.h"
#include "economy/player_stat_manager.h"
#include "framework/ex_game_manager.h"
#include "scenario/scenario.h"
#include "platform/physics/collider.h"
#include "player/player_controller.h"
#include "track/gate_behaviour.h"

namespace rowfire {
namespace {

using rf::reflect::Json;

class GateRunTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    LoadGame();
    // Only the gates of the test stand on the road.
    for (GateBehaviour* g : scene().FindComponents<GateBehaviour>()) g->GetNode()->SetActive(false);
    stats = PlayerStatManager::Instance();
  }
  GateBehaviour* Place(float x, float z, float value) {
    std::vector<rf::reflect::Issue> issues;
    auto tmpl = host->Templates().Get("templates/gates/damage.json", issues);
    EXPECT_TRUE(tmpl);
    auto* g = host->Instantiate(*tmpl, rf::Vec3(x, 0.0f, z))->GetComponent<GateBehaviour>();
    g->_gateValue = value;
    return g;
  }
  void Start() {
    Scenario s;
    std::vector<rf::reflect::Issue> issues;
    ASSERT_TRUE(Scenario::Parse(Json::parse(R"({"frames": 1, "events": [
        {"frame": 1, "call": "EX_GameManager.StartGame"}]})"),
                                "test", s, issues));
    RunScenario(*host, s, [](int, const Json&) {});
  }
  static bool Open(const GateBehaviour& g) {
    return g.GetNode()->GetComponent<rf::Collider>()->Enabled();
  }
  PlayerStatManager* stats = nullptr;
};

TEST_F(GateRunTest, RowShootsAGateForTwoSecondsThenBanksWhatWasShotIn) {
  // Bullets reach about 20 units ahead, so the row fires at this gate for about two seconds.
  GateBehaviour* gate = Place(0.0f, 22.0f, 10.0f);
  Start();
  host->RunFrames(60);
  const float after_one_second = gate->GateValue();
  EXPECT_GT(after_one_second, 10.0f) << "the row's bullets count the gate up";
  EXPECT_TRUE(Open(*gate));
  host->RunFrames(180);
  EXPECT_FALSE(Open(*gate)) << "the row drove through";
  const float shot_in = gate->GateValue();
  EXPECT_GT(shot_in, after_one_second) << "still shot in the second second";
  host->RunFrames(30);
  EXPECT_FLOAT_EQ(gate->GateValue(), shot_in) << "a closed gate takes no more shots";
  EXPECT_NEAR(stats->GateDamageValue, stats->GetGateValue(shot_in) / 10.0f, 1e-5f);
}

TEST_F(GateRunTest, PairAtTheSeamBanksOnce) {
  GateBehaviour* left = Place(-1.45f, 12.0f, 10.0f);
  GateBehaviour* right = Place(1.45f, 12.0f, 20.0f);
  left->NeighbourGates = {right};
  right->NeighbourGates = {left};
  Start();
  host->RunFrames(150);
  EXPECT_FALSE(Open(*left));
  EXPECT_FALSE(Open(*right));
  const float banked = stats->GateDamageValue;
  auto amount = [&](const GateBehaviour* g) { return stats->GetGateValue(g->GateValue()) / 10.0f; };
  EXPECT_TRUE(std::abs(banked - amount(left)) < 1e-5f || std::abs(banked - amount(right)) < 1e-5f)
      << "one of the two, not both: " << banked;
}

}  // namespace
}  // namespace rowfire
