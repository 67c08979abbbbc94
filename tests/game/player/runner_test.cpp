// The pointer-steered runner and the per-body gravity, on a hand-built scene stepped frame by
// frame with a scripted pointer.
#include "common/game_fixture.h"
#include "framework/ex_game_manager.h"
#include "platform/physics/rigidbody.h"
#include "player/custom_gravity.h"
#include "player/player_runner_controller.h"
#include "weapons/gun_animator.h"

namespace rowfire {
namespace {

// The pointer as the next frame's input step sees it; down and up last one frame.
struct ScriptedPointer : rf::Subsystem {
  rf::Vec2 position{270.0f, 480.0f};
  bool down = false, held = false, up = false;
  void PollInput(rf::InputState& in) override {
    in.pointer_position = position;
    in.pointer_down = down;
    in.pointer_held = held;
    in.pointer_up = up;
    // Clearing both here lets a press or release set by a test reach one frame only. The held flag
    // is left alone and lasts until Release().
    down = up = false;
  }
};

// Builds the smallest scene the runner needs, with fixed tuning values so that expected headings
// and speeds can be worked out by hand. Press(), DragTo() and Release() each set the pointer and
// run one frame, so a test can check the result right after the call.
class RunnerTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The host takes ownership; the plain pointer is for changing the input and is good only while
    // the host lives.
    pointer = host->Add(std::make_unique<ScriptedPointer>());
    game = scene().CreateNode("Game")->AddComponent<EX_GameManager>();
    game->state = GameState::Play;
    node = scene().CreateNode("Runner");
    body = node->AddComponent<rf::Rigidbody>();
    // World gravity would add a growing downward part to the velocity, and the tests compare the
    // whole vector with heading times speed.
    body->useGravity = false;
    body->freezeRotation = true;
    runner = node->AddComponent<PlayerRunnerController>();
    runner->sensitivity = 1.0f;
    runner->speed = 6.0f;
    runner->rotateClamp = 30.0f;
    runner->xPosClamp = 3.0f;
    animator = node->AddComponent<GunAnimator>();
    host->Frame();  // start
  }
  float Width() const { return rf::Input::ScreenSize().x; }
  void Press(float x) {
    pointer->position.x = x;
    // Down marks the frame of the press, while held carries the drag through the frames that
    // follow.
    pointer->down = pointer->held = true;
    host->Frame();
  }
  void DragTo(float x) {
    pointer->position.x = x;
    host->Frame();
  }
  void Release() {
    pointer->held = false;
    pointer->up = true;
    host->Frame();
  }
  float Yaw() const { return node->Euler().y; }
  bool Running() const { return animator->GetBool(PlayerRunnerController::kRunning); }

  ScriptedPointer* pointer = nullptr;
  EX_GameManager* game = nullptr;
  rf::Node* node = nullptr;
  rf::Rigidbody* body = nullptr;
  PlayerRunnerController* runner = nullptr;
  GunAnimator* animator = nullptr;
};

TEST_F(RunnerTest, OutsidePlayNothingReactsAndNothingIsClamped) {
  game->state = GameState::Pause;
  // Far outside the clamp of 3, so staying at 10 shows that the clamp too is tied to the Play
  // state.
  node->SetPosition({10.0f, 0.0f, 0.0f});
  Press(100.0f);
  DragTo(400.0f);
  EXPECT_FLOAT_EQ(Yaw(), 0.0f);
  EXPECT_FLOAT_EQ(node->Position().x, 10.0f);
  EXPECT_FALSE(Running());
  EXPECT_EQ(body->Velocity(), rf::Vec3(0.0f));
}

TEST_F(RunnerTest, DraggingTurnsTowardTheDragWithinTheClampAndRunsAlongTheHeading) {
  // A step turns by drag * 1000 / 60 degrees from the heading reached so far, then the clamp
  // applies. After two quarter widths the heading is 8.33; two more widths would add 33.3 and stop
  // at 30. Drag beyond the clamp is not saved up: the next quarter width to the left gives 25.83
  // at once.
  struct Step {
    float drag;  // screen widths, + is right
    float yaw;   // expected heading, in [0, 360)
  } steps[] = {
      {0.25f, 250.0f / 60.0f},  // a quarter width in one 1/60 s frame: 4.17 degrees right
      {0.25f, 500.0f / 60.0f},
      {2.0f, 30.0f},  // stops at the clamp
      {0.5f, 30.0f},  // ... and stays there
      {-0.25f, 30.0f - 250.0f / 60.0f},
      {-4.0f, 330.0f},  // the left clamp, -30
  };
  // The press sets the point from which the first drag is measured.
  Press(0.5f * Width());
  float x = 0.5f * Width();
  for (const Step& s : steps) {
    // Adds up without regard to the screen's edge, since the scripted pointer may go beyond it.
    x += s.drag * Width();
    DragTo(x);
    EXPECT_NEAR(Yaw(), s.yaw, 1e-3f) << "after a drag of " << s.drag;
    EXPECT_NEAR(glm::distance(body->Velocity(), node->Forward() * runner->speed), 0.0f, 1e-4f);
  }
  EXPECT_TRUE(Running());
}

TEST_F(RunnerTest, ReleasingStopsUnlessItKeepsWalking) {
  for (bool keep : {false, true}) {
    runner->keepWalking = keep;
    Press(270.0f);
    DragTo(270.0f + 0.25f * Width());
    Release();
    EXPECT_EQ(Running(), keep) << keep;
    if (!keep) {
      EXPECT_EQ(body->Velocity(), rf::Vec3(0.0f));
      continue;
    }
    const rf::Vec3 before = node->Position();
    // Thirty frames of 1/60 s at speed 6 cover about 3 units.
    host->RunFrames(30);
    const rf::Vec3 moved = node->Position() - before;
    EXPECT_NEAR(glm::length(moved), 0.5f * runner->speed, 0.15f) << "half a second of running";
    EXPECT_GT(moved.x, 0.0f) << "along the heading, turned right";
  }
}

TEST_F(RunnerTest, WithoutAHoldItTurnsBackFivePercentAFrame) {
  runner->autoCentering = true;
  // The turn left to make shrinks by a twentieth: 20 loses 1 and becomes 19. 350 is 10 short of a
  // full turn, so it gains 0.5. At 180 the step is 9, taken upwards to 189.
  struct Case {
    float yaw, next;
  } cases[] = {
      {20.0f, 19.0f},
      {350.0f, 350.5f},
      {180.0f, 189.0f},  // from a half turn it comes back the positive way
      {0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    node->SetEuler({0.0f, c.yaw, 0.0f});
    host->Frame();
    EXPECT_NEAR(Yaw(), c.next, 1e-3f) << c.yaw;
  }
}

TEST_F(RunnerTest, InPlayTheXPositionStaysWithinItsClamp) {
  // One value beyond each end and one inside: 10 becomes 3, -7 becomes -3, and 2 stays.
  for (float x : {10.0f, -7.0f, 2.0f}) {
    node->SetPosition({x, 1.0f, 5.0f});
    host->Frame();
    EXPECT_FLOAT_EQ(node->Position().x, std::clamp(x, -3.0f, 3.0f)) << x;
    EXPECT_FLOAT_EQ(node->Position().z, 5.0f);
  }
}

TEST_F(RunnerTest, CustomGravityReplacesTheWorldsWhateverTheMass) {
  // Masses 1 and 20 must gain the same speed, so the vector acts as an acceleration and not as a
  // force. The sideways case would show any world gravity left over as a fall in y.
  struct Case {
    rf::Vec3 gravity;
    float mass;
  } cases[] = {
      {{0.0f, -5.0f, 0.0f}, 1.0f}, {{0.0f, -5.0f, 0.0f}, 20.0f}, {{4.0f, 0.0f, 0.0f}, 1.0f}};
  for (const Case& c : cases) {
    rf::Node* ball = scene().CreateNode("Ball");
    auto* rb = ball->AddComponent<rf::Rigidbody>();
    rb->mass = c.mass;
    ball->AddComponent<CustomGravity>()->customGravity = c.gravity;
    host->Frame();
    EXPECT_FALSE(rb->UseGravity()) << "the world's gravity is off";
    // Read after the first frame, which lets the new components start, so that only the 60 frames
    // below are measured.
    const rf::Vec3 v0 = rb->Velocity();
    host->RunFrames(60);
    EXPECT_NEAR(glm::distance(rb->Velocity() - v0, c.gravity), 0.0f, 0.05f)
        << "one second of the body's own gravity, mass " << c.mass;
    scene().DestroyImmediate(ball);
  }
}

}  // namespace
}  // namespace rowfire
