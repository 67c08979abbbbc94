// One finger path, replayed at the phone screens and frame rates the game meets, moves the row
// as far as it does in the desktop window at 540 x 960 and 60 frames a second.
#include "player/swipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "common/display_locale.h"
#include "framework/ex_game_manager.h"
#include "game/game_host.h"
#include "platform/core/log.h"
#include "platform/render/render_module.h"
#include "player/player_controller.h"

namespace rowfire {
namespace {

TEST(SwipeDeltaTest, ScalesToTheReferenceWidthAndFrameTime) {
  struct Case {
    float width, frame_time, expected;  // for 10 pixels moved
  } cases[] = {
      {540.0f, 1.0f / 60.0f, 10.0f},  // the desktop window: unchanged
      {1170.0f, 1.0f / 60.0f, 10.0f * 540.0f / 1170.0f},
      {540.0f, 1.0f / 20.0f, 10.0f / 3.0f},
      {0.0f, 0.0f, 10.0f},  // no size or time yet: as the reference
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(SwipeDelta(rf::Vec2(10.0f, 0.0f), c.width, c.frame_time).x, c.expected)
        << c.width << " px, " << c.frame_time << " s";
  EXPECT_EQ(SwipeDelta(rf::Vec2(3.0f, -2.0f), 540.0f, 1.0f / 60.0f), rf::Vec2(3.0f, -2.0f))
      << "bit for bit at the reference, so recorded runs replay as before";
}

// A finger that goes down, eases a quarter of the screen's width to the right in 0.6 s, rests
// and lifts at 0.7 s: the touch a player makes, in shares of the screen's width.
class TraceInput : public rf::Subsystem {
 public:
  TraceInput(rf::Vec2 screen, double frame_time) : screen_(screen), frame_time_(frame_time) {}
  void PollInput(rf::InputState& in) override {
    in.screen_size = screen_;
    if (!running_) return;
    const double from = time_;
    time_ += frame_time_;
    if (from >= kLift) return;
    in.touch_count = 1;
    in.touch_delta = rf::Vec2(float((Share(time_) - Share(from)) * screen_.x), 0.0f);
  }
  bool running_ = false;

 private:
  static constexpr double kLift = 0.7;
  static double Share(double t) {
    const double u = std::clamp(t / 0.6, 0.0, 1.0);
    return 0.25 * u * u * (3.0 - 2.0 * u);
  }
  rf::Vec2 screen_;
  double frame_time_;
  double time_ = 0.0;
};

struct Screen {
  const char* name;
  rf::Vec2 drawable;  // CSS size x device scale
  double frame_time;
};

// How far the row goes sideways for the trace, one second from the touch.
float RowTravel(const Screen& setup) {
  auto input = std::make_unique<TraceInput>(setup.drawable, setup.frame_time);
  TraceInput* trace = input.get();
  GameHostOptions options;
  options.headless = false;  // the host takes each frame's time as given
  options.prepare = [&](rf::Host& host) { host.Add(std::move(input)); };
  std::unique_ptr<rf::Host> host = CreateGameHost(options);
  rf::render::Install(*host);
  EXPECT_TRUE(host->LoadScene(kGameSceneIndex));
  EX_GameManager* game = EX_GameManager::Instance();
  for (int i = 0; i < 3; ++i) host->Frame(setup.frame_time);
  game->StartGame();
  for (int i = 0; i < 3; ++i) host->Frame(setup.frame_time);
  const PlayerController* row = game->player.Get();
  const float x0 = row->GetNode()->Position().x;
  trace->running_ = true;
  for (double t = 0.0; t < 1.0; t += setup.frame_time) host->Frame(setup.frame_time);
  return row->GetNode()->Position().x - x0;
}

TEST(SwipeTest, TheSameFingerPathMovesTheRowAlikeOnEveryScreenAndFrameRate) {
  rf::log::StartCapture();
  testing::DisplayLocaleScope locale{std::locale::classic()};
  const Screen screens[] = {
      {"540 x 960 @1, 60 fps", {540.0f, 960.0f}, 1.0 / 60.0},
      {"390 x 844 @3, 60 fps", {1170.0f, 2532.0f}, 1.0 / 60.0},
      {"360 x 800 @2, 60 fps", {720.0f, 1600.0f}, 1.0 / 60.0},
      {"540 x 960 @1, 20 fps", {540.0f, 960.0f}, 1.0 / 20.0},
      {"390 x 844 @3, 20 fps", {1170.0f, 2532.0f}, 1.0 / 20.0},
      {"360 x 800 @2, 20 fps", {720.0f, 1600.0f}, 1.0 / 20.0},
  };
  const float reference = RowTravel(screens[0]);
  EXPECT_GT(reference, 0.5f) << "the trace steers the row visibly to the right";
  for (const Screen& s : screens) {
    const float travel = RowTravel(s);
    std::printf("swipe: %-22s row moved %.3f (%.1f %% of the desktop window's)\n", s.name, travel,
                100.0f * travel / reference);
    EXPECT_NEAR(travel, reference, 0.05f * reference) << s.name;
  }
  rf::log::StopCapture();
}

}  // namespace
}  // namespace rowfire
