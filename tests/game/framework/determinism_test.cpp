// A headless run is a function of its seed, its preferences and its input: two runs of the same
// scenario give byte-identical dumps, however many hosts the process made before.
#include "common/game_fixture.h"
#include "scenario/scenario.h"

namespace rowfire {
namespace {

using rf::reflect::Json;

// A minute of Level 1: the row started, then swiped left and right through its gates and waiting
// guns to the finish road and its walls.
Scenario SwipingMinute(uint64_t seed) {
  Scenario s;
  s.seed = seed;
  s.frames = 3600;
  s.dumps = {1200, 2400};
  ScenarioEvent start;
  start.frame = 1;
  start.kind = ScenarioEvent::Kind::Call;
  start.call = "EX_GameManager.StartGame";
  s.events.push_back(start);
  for (int frame = 30; frame < s.frames; frame += 90) {
    ScenarioEvent swipe;
    swipe.frame = frame;
    swipe.kind = ScenarioEvent::Kind::Touch;
    swipe.vec = rf::Vec2((frame / 90) % 2 ? 6.0f : -6.0f, 0.0f);
    swipe.duration = 40;
    s.events.push_back(swipe);
  }
  return s;
}

std::vector<std::string> Play(const Scenario& scenario) {
  GameHostOptions options;
  options.seed = scenario.seed;
  auto host = CreateGameHost(options);
  EXPECT_TRUE(host->LoadScene(kGameSceneIndex));
  std::vector<std::string> dumps;
  RunScenario(*host, scenario, [&](int, const Json& dump) { dumps.push_back(dump.dump()); });
  return dumps;
}

TEST(Determinism, TheSameScenarioAndSeedGiveByteIdenticalDumps) {
  rf::log::StartCapture();
  const Scenario scenario = SwipingMinute(7);
  const std::vector<std::string> first = Play(scenario);
  const std::vector<std::string> second = Play(scenario);
  rf::log::StopCapture();
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    if (first[i] == second[i]) continue;
    size_t at = 0;
    while (at < first[i].size() && first[i][at] == second[i][at]) ++at;
    ADD_FAILURE() << "dump " << i << " differs from byte " << at << ":\n  "
                  << first[i].substr(at > 80 ? at - 80 : 0, 200) << "\n  "
                  << second[i].substr(at > 80 ? at - 80 : 0, 200);
  }
  EXPECT_NE(first.front(), first.back()) << "the run must actually play";
}

}  // namespace
}  // namespace rowfire
