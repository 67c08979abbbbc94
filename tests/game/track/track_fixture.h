#pragma once
// The game scene with track objects placed from their real templates.
#include <functional>
#include <string>

#include "common/game_fixture.h"
#include "framework/ex_game_manager.h"
#include "scenario/scenario.h"
#include "platform/physics/collider.h"
#include "player/player_controller.h"

namespace rowfire::testing {

class TrackTest : public GameTest {
 protected:
  // Places `path` at `position`; `edit` runs before the copy's first frame, then one frame runs.
  template <class T>
  T* Place(const std::string& path, rf::Vec3 position,
           const std::function<void(T&)>& edit = nullptr) {
    std::vector<rf::reflect::Issue> issues;
    auto tmpl = host->Templates().Get(path, issues);
    EXPECT_TRUE(tmpl) << (issues.empty() ? path : issues[0].ToString());
    if (!tmpl) return nullptr;
    T* object = host->Instantiate(*tmpl, position)->GetComponentInChildren<T>(true);
    EXPECT_TRUE(object) << path;
    if (object && edit) edit(*object);
    host->Frame();
    return object;
  }
  void Seconds(float s) { host->RunFrames(static_cast<int>(s * 60.0f + 0.5f)); }
  PlayerController* Row() const { return EX_GameManager::Instance()->player.Get(); }
  // Starts the run as the start control does.
  void StartRun() {
    Scenario s;
    std::vector<rf::reflect::Issue> issues;
    ASSERT_TRUE(Scenario::Parse(rf::reflect::Json::parse(R"({"frames": 1, "events": [
        {"frame": 1, "call": "EX_GameManager.StartGame"}]})"),
                                "test", s, issues));
    RunScenario(*host, s, [](int, const rf::reflect::Json&) {});
  }
  static bool ColliderOn(const rf::Node* node) {
    auto* c = node ? node->GetComponent<rf::Collider>() : nullptr;
    return c && c->Enabled();
  }
};

}  // namespace rowfire::testing
