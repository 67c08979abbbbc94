// The scripted run of tests/scenarios/level1_win.json: Level 1 from the start screen to the win,
// the swipes taking gates and waiting guns on the way, then the reward step. The dumps must show
// the run's outcome the way the game stores it.
#include <algorithm>
#include <fstream>

#include "common/game_fixture.h"
#include "game/game_host.h"
#include "scenario/scenario.h"

namespace rowfire::testing {
namespace {

using rf::reflect::Json;

const Json* FindComponent(const Json& nodes, const std::string& node, const std::string& type) {
  for (const Json& n : nodes) {
    if (n.value("name", "") == node)
      for (const Json& c : n["components"])
        if (c.value("type", "") == type) return &c;
    if (n.contains("children"))
      if (const Json* found = FindComponent(n["children"], node, type)) return found;
  }
  return nullptr;
}

TEST(LevelOneRun, FromTheStartToTheWinAndTheReward) {
  const std::string file = std::string(ROWFIRE_DATA_DIR) + "/../tests/scenarios/level1_win.json";
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  Scenario scenario;
  std::vector<rf::reflect::Issue> issues;
  ASSERT_TRUE(Scenario::Parse(Json::parse(in), file, scenario, issues));
  GameHostOptions options;
  options.seed = scenario.seed;
  auto host = CreateGameHost(options);
  ApplyScenarioPrefs(scenario.prefs, host->Prefs(), issues, file);
  ASSERT_TRUE(issues.empty());
  ASSERT_TRUE(host->LoadScene(kGameSceneIndex));
  std::vector<Json> dumps;
  RunScenario(*host, scenario, [&](int, const Json& dump) { dumps.push_back(dump); });
  ASSERT_EQ(dumps.size(), 3u);

  // On the road: gates banked and waiting guns collected, merged into a higher level.
  const Json& road = dumps[0]["scene"];
  const Json* stats = FindComponent(road, "Player", "PlayerStatManager");
  ASSERT_NE(stats, nullptr);
  EXPECT_GT((*stats)["GateDamageValue"].get<float>(), 0.0f);
  EXPECT_GT((*stats)["GateFireRateValue"].get<float>(), 0.0f);
  int best_level = 0;
  for (const Json& n : road)
    if (n.value("name", "") == "Player")
      for (const Json& gun : n["children"][0]["children"])
        for (const Json& c : gun["components"])
          if (c.value("type", "") == "WeaponController")
            best_level = std::max(best_level, c["_currentLevel"].get<int>());
  EXPECT_GE(best_level, 2) << "collected guns merged";

  // Won, before the reward: the level stored one higher, the record set.
  const Json& won = dumps[1];
  EXPECT_EQ(FindComponent(won["scene"], "EX_GameManager", "EX_GameManager")->at("state"), 3);
  EXPECT_EQ(won["prefs"]["level"], 1);
  EXPECT_GT(won["prefs"]["HighScoreZ"].get<float>(), 9.0f) << "past the first walls";
  const float picked =
      FindComponent(won["scene"], "Economy", "EX_CurrencyManager")->at("InGameMoney").get<float>();
  EXPECT_GE(picked, 35.0f) << "money of fallen walls picked up";

  // The reward step pays the run's money into the balance.
  const Json& paid = dumps[2];
  EXPECT_EQ(FindComponent(paid["scene"], "EX_GameManager", "EX_GameManager")->at("state"), 3);
  EXPECT_NEAR(paid["prefs"]["Currency"].get<float>(), 50.0f + picked, 1e-3f);
}

}  // namespace
}  // namespace rowfire::testing
