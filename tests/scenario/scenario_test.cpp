// Scripts: parsing with clear errors, and a scripted run that dumps the live scene.
#include "scenario/scenario.h"

#include "common/game_fixture.h"
#include "framework/ex_game_manager.h"

namespace rowfire {
namespace {

using rf::reflect::Json;

TEST(ScenarioParse, BadScriptsNameThePlace) {
  struct Case {
    const char* script;
    const char* pointer;
  } cases[] = {
      {R"({"events": [{"frame": 0, "call": "EX_GameManager.StartGame"}]})", "/events/0/frame"},
      {R"({"events": [{"frame": 5, "touch": [1]}]})", "/events/0/touch"},
      {R"({"events": [{"frame": 5, "key": "Hyper"}]})", "/events/0/key"},
      {R"({"events": [{"frame": 5}]})", "/events/0"},
      {R"({"frames": -3})", "/frames"},
      {R"({"dumps": ["x"]})", "/dumps/0"},
      {R"({"frmaes": 10})", "/frmaes"},
      // Values of the wrong type or range are refused with their place, never thrown.
      {R"({"events": [{"frame": 5, "touch": [1, 0], "for": "x"}]})", "/events/0/for"},
      {R"({"events": [{"frame": 5, "touch": [1, 0], "for": 1e10}]})", "/events/0/for"},
      {R"({"events": [{"frame": 5, "touch": [1e39, 0]}]})", "/events/0/touch/0"},
      {R"({"seed": -1})", "/seed"},
      {R"({"frames": 3.5e38})", "/frames"},
      // Events that could never run as written.
      {R"({"events": [{"frame": 5, "call": "EX_GameManager.Strat"}]})", "/events/0/call"},
      {R"j({"events": [{"frame": 5, "call": "EX_GameManager.StartGame(now)"}]})j",
       "/events/0/call"},
      {R"({"events": [{"frame": 5, "call": "EX_IncrementalManager.BuyIncremental"}]})",
       "/events/0/call"},
      {R"({"events": [{"frame": 5, "touch": [1, 0], "fro": 30}]})", "/events/0/fro"},
      {R"({"events": [{"frame": 5, "call": "EX_GameManager.StartGame", "for": 3}]})",
       "/events/0/for"},
      {R"({"events": [{"frame": 5, "key": "Space", "touch": [1, 0]}]})", "/events/0"},
      {R"({"frames": 10, "events": [{"frame": 11, "key": "Space"}]})", "/events/0/frame"},
      {R"({"frames": 10, "dumps": [12]})", "/dumps/0"},
      {R"({"prefs": {"level": 3.5e38}})", "/prefs/level"},
      // Values the game would read as their default are refused as `rowfire prefs set` does.
      {R"({"prefs": {"IncDamageLevel": -5}})", "/prefs/IncDamageLevel"},
      {R"({"prefs": {"WeaponLevel": -1}})", "/prefs/WeaponLevel"},
      {R"({"prefs": {"BaseRate": 0}})", "/prefs/BaseRate"},
      {R"({"prefs": {"levels": "1,2,x"}})", "/prefs/levels"},
  };
  RegisterAllTypes();  // calls are checked against the registered operations
  for (const Case& c : cases) {
    Scenario s;
    std::vector<rf::reflect::Issue> issues;
    EXPECT_FALSE(Scenario::Parse(Json::parse(c.script), "s.json", s, issues)) << c.script;
    ASSERT_FALSE(issues.empty());
    EXPECT_EQ(issues[0].path, c.pointer) << c.script;
  }
}

TEST(ScenarioPrefs, TypedByTheKeyTable) {
  auto host = CreateGameHost({});
  std::vector<rf::reflect::Issue> issues;
  ApplyScenarioPrefs(Json::parse(R"({"level": 3, "Currency": 12.5, "levels": "2,1"})"),
                     host->Prefs(), issues, "s.json");
  EXPECT_TRUE(issues.empty());
  EXPECT_EQ(host->Prefs().GetInt("level"), 3);
  EXPECT_FLOAT_EQ(host->Prefs().GetFloat("Currency"), 12.5f);
  ApplyScenarioPrefs(Json::parse(R"({"level": "three"})"), host->Prefs(), issues, "s.json");
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].path, "/prefs/level");
}

TEST(ScenarioRun, DumpsAtTheNamedFramesAndTheEnd) {
  auto host = CreateGameHost({});
  ASSERT_TRUE(host->LoadScene(kGameSceneIndex));
  Scenario s;
  std::vector<rf::reflect::Issue> issues;
  ASSERT_TRUE(Scenario::Parse(Json::parse(R"({"frames": 20, "dumps": [5],
      "events": [{"frame": 2, "call": "EX_GameManager.Win"}]})"),
                              "s.json", s, issues));
  std::vector<int> frames;
  Json last;
  RunScenario(*host, s, [&](int frame, const Json& dump) {
    frames.push_back(frame);
    last = dump;
  });
  EXPECT_EQ(frames, (std::vector<int>{5, 20}));
  EXPECT_EQ(last["frame"], 20);
  EXPECT_EQ(last["prefs"]["level"], 1) << "the scripted win stored the next level";
  EXPECT_TRUE(last["scene"].is_array());
}

// A store edited by hand may hold any bytes: the dump is still JSON that can be written out.
TEST(ScenarioRun, DumpOfAStoreHoldingBytesThatAreNotUtf8IsWritten) {
  auto host = CreateGameHost({});
  host->Prefs().SetString("levels", "1,\xff\xfe");
  host->Prefs().SetString("\xc3", "x");
  const Json world = DumpWorld(*host);
  std::string text;
  ASSERT_NO_THROW(text = world.dump());
  EXPECT_EQ(world["prefs"]["levels"], "1,\xef\xbf\xbd\xef\xbf\xbd") << "U+FFFD for each";
  EXPECT_TRUE(world["prefs"].contains("\xef\xbf\xbd"));
}

// A headless host built with a script runs it as a window does: its input comes before the
// overlay's, so a click lands on the start panel's button in the frame it happens; its
// preferences are set before the scene loads.
TEST(ScenarioRun, AScriptedClickPressesTheStartButtonHeadless) {
  auto s = std::make_shared<Scenario>();
  std::vector<rf::reflect::Issue> issues;
  RegisterAllTypes();
  ASSERT_TRUE(Scenario::Parse(Json::parse(R"({"frames": 4, "prefs": {"Currency": 42},
      "events": [{"frame": 2, "pointer": "click", "at": [270, 480]}]})"),
                              "s.json", *s, issues));
  GameHostOptions options;
  options.prepare = ScriptSetUp(s);
  auto host = CreateGameHost(options);
  EXPECT_FLOAT_EQ(host->Prefs().GetFloat("Currency"), 42.0f);
  ASSERT_TRUE(host->LoadScene(kGameSceneIndex));
  auto* game = EX_GameManager::Instance();
  ASSERT_NE(game, nullptr);
  EXPECT_NE(game->state, GameState::Play);
  RunScenario(*host, *s, [](int, const Json&) {});
  EXPECT_EQ(game->state, GameState::Play);
}

}  // namespace
}  // namespace rowfire
