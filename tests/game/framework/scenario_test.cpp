// Scripts: parsing with clear errors, and a scripted run that dumps the live scene.
#include "framework/scenario.h"

#include "common/game_fixture.h"

namespace rowfire {
namespace {

using rf::reflect::Json;

// Each script breaks one rule, and the first issue must carry the JSON pointer of the culprit. A
// fault inside an event is reported at the event itself, "/events/0", not at its field, while a
// bad or unknown top-level key is reported under its own name, as "/frmaes" is.
TEST(ScenarioParse, BadScriptsNameThePlace) {
  struct Case {
    const char* script;
    const char* pointer;
  } cases[] = {
      {R"({"events": [{"frame": 0, "call": "EX_GameManager.StartGame"}]})", "/events/0"},
      {R"({"events": [{"frame": 5, "touch": [1]}]})", "/events/0"},
      {R"({"events": [{"frame": 5, "key": "Hyper"}]})", "/events/0"},
      {R"({"events": [{"frame": 5}]})", "/events/0"},
      {R"({"frames": -3})", "/frames"},
      {R"({"dumps": ["x"]})", "/dumps/0"},
      {R"({"frmaes": 10})", "/frmaes"},
  };
  for (const Case& c : cases) {
    Scenario s;
    std::vector<rf::reflect::Issue> issues;
    EXPECT_FALSE(Scenario::Parse(Json::parse(c.script), "s.json", s, issues)) << c.script;
    ASSERT_FALSE(issues.empty());
    EXPECT_EQ(issues[0].path, c.pointer) << c.script;
  }
}

// The key decides the type, not the JSON alone: "level" takes the int 3, and the text "three" for
// it is an issue.
TEST(ScenarioPrefs, TypedByTheKeyTable) {
  auto host = CreateGameHost({});
  std::vector<rf::reflect::Issue> issues;
  ApplyScenarioPrefs(Json::parse(R"({"level": 3, "Currency": 12.5, "levels": "2,1"})"),
                     host->Prefs(), issues, "s.json");
  EXPECT_TRUE(issues.empty());
  EXPECT_EQ(host->Prefs().GetInt("level"), 3);
  EXPECT_FLOAT_EQ(host->Prefs().GetFloat("Currency"), 12.5f);
  // The list is still empty here, so the single issue counted next comes from this call.
  ApplyScenarioPrefs(Json::parse(R"({"level": "three"})"), host->Prefs(), issues, "s.json");
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].path, "/prefs/level");
}

// Frame 20 is dumped without being listed, because the run ends there.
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
  // Each dump overwrites the one before, so the checks below read frame 20, well after the win at
  // frame 2.
  RunScenario(*host, s, [&](int frame, const Json& dump) {
    frames.push_back(frame);
    last = dump;
  });
  EXPECT_EQ(frames, (std::vector<int>{5, 20}));
  EXPECT_EQ(last["frame"], 20);
  EXPECT_EQ(last["prefs"]["level"], 1) << "the scripted win stored the next level";
  EXPECT_TRUE(last["scene"].is_array());
}

}  // namespace
}  // namespace rowfire
