// Obstacles and traps on the real templates: the knock-back and its recovery, touches and
// sinking, idle and hit movement (moving gates too), the side-to-side shapes and trap phases.
#include "track/obstacles.h"

#include "game/track/track_fixture.h"
#include "platform/haptics/haptics.h"
#include "platform/tween/tween.h"
#include "player/camera_manager.h"
#include "track/gate_behaviour.h"
#include "track/obstacle_movement.h"
#include "track/obstacle_rl.h"
#include "track/traps.h"

namespace rowfire {
namespace {

// A full cycle lasts twice the period. With a period of 2, t = 10 is two cycles of 4 plus 2, so it
// is at the top. A negative t continues the same wave backwards: -1 matches 3, which gives 1.
TEST(PingPong, RisesToThePeriodAndFallsBack) {
  struct Case {
    float t, period, value;
  } cases[] = {{0, 2, 0}, {1, 2, 1},  {2, 2, 2}, {3, 2, 1},        {4, 2, 0},
               {6, 2, 2}, {10, 2, 2}, {8, 2, 0}, {0.5f, 0.25f, 0}, {-1, 2, 1}};
  for (const Case& c : cases)
    EXPECT_NEAR(ObstacleMovement::PingPong(c.t, c.period), c.value, 1e-5f)
        << c.t << " " << c.period;
}

// Adds a haptics system that records its patterns to the loaded track scene, so a test can read
// back which buzz was played.
class ObstacleTest : public testing::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    LoadGame();
    auto backend = std::make_unique<rf::HapticsRecorder>();
    // Taken before the move below, which leaves backend empty. The system owns the recorder from
    // then on and the host owns the system, so this pointer must not be used after the host is
    // gone.
    haptics = backend.get();
    host->Add(std::make_unique<rf::HapticsSystem>(std::move(backend)));
  }
  // Runs until the game clock reads `t` seconds (to the frame).
  void Until(double t) {
    while (rf::Time::GameTime() + 1e-6 < t) host->Frame();
  }
  rf::HapticsRecorder* haptics = nullptr;
};

TEST_F(ObstacleTest, ATouchThrowsTheRowBackWithABurstABuzzAndAShake) {
  // Placed far up the road so that the row does not reach it first. The touch comes from the
  // direct Interact call.
  auto* wall = Place<Obstacles>("templates/track/obstacle_wall.json", {0.0f, 0.0f, 40.0f});
  StartRun();
  PlayerController* row = Row();
  rf::Node* camera = EX_CameraManager::Instance()->Camera.Get();
  Seconds(0.5f);  // the camera's run pose is in place
  wall->Interact();
  EXPECT_TRUE(row->ObstacleHit);
  EXPECT_FLOAT_EQ(row->currentSpeed, Obstacles::kKnockBackSpeed);
  // An ASSERT, because back() on an empty list in the next check would be undefined.
  ASSERT_FALSE(haptics->entries.empty());
  EXPECT_EQ(haptics->entries.back().pattern, (rf::HapticPattern{0.5f, 0.1f, 0.2f}));
  EXPECT_TRUE(rf::Tweens::IsTweening(camera)) << "the camera shakes";
  // Read right after the touch, before a frame has moved the row, so any backward motion shows
  // against it.
  const float z = row->GetNode()->Position().z;
  Seconds(0.1f);
  EXPECT_LT(row->GetNode()->Position().z, z) << "thrown backwards";
  Seconds(1.5f);
  EXPECT_FALSE(row->ObstacleHit) << "recovered";
  EXPECT_FLOAT_EQ(row->currentSpeed, row->runSpeed);
}

TEST_F(ObstacleTest, TheRowDrivingIntoAWallIsKnockedBackAndTheWallSinksAtItsLastTouch) {
  auto* wall = Place<Obstacles>("templates/track/obstacle_wall.json", {0.0f, 0.0f, 12.0f});
  StartRun();
  bool knocked = false;
  // The cap of 600 frames, ten seconds, ends the test with a failure instead of a hang if the row
  // stops short of the last touch.
  for (int i = 0; i < 600 && wall->hitCounter < wall->ObstacleHealth; ++i) {
    host->Frame();
    // Remembers the knock-back once seen, since ObstacleHit is cleared again on recovery and would
    // often be false when the loop ends.
    knocked = knocked || Row()->ObstacleHit;
  }
  EXPECT_TRUE(knocked);
  EXPECT_EQ(wall->hitCounter, wall->ObstacleHealth) << "the row keeps running into it";
  Seconds(0.3f);
  EXPECT_NEAR(wall->GetNode()->Position().y, -5.0f, 1e-4f);
  EXPECT_FALSE(ColliderOn(wall->GetNode()));
}

TEST_F(ObstacleTest, TouchesTurnTheColliderOffForATenthOfASecond) {
  // The third touch is the last for a wall with DestroyOnHit, so two leave it standing. Without
  // the flag five touches neither sink it nor switch its collider off, even for a moment.
  struct Case {
    bool destroy;
    int touches;
    bool sunk;
  } cases[] = {{true, 2, false}, {true, 3, true}, {false, 5, false}};
  for (const Case& c : cases) {
    auto* wall = Place<Obstacles>("templates/track/obstacle_wall.json", {30.0f, 0.0f, 30.0f},
                                  [&](Obstacles& o) { o.DestroyOnHit = c.destroy; });
    for (int i = 0; i < c.touches; ++i) {
      wall->Interact();
      EXPECT_EQ(ColliderOn(wall->GetNode()), !c.destroy) << c.destroy << " touch " << i;
      // Slightly more than the tenth of a second the collider stays off, so the next touch meets a
      // wall that is ready again, unless it is sinking.
      Seconds(0.12f);
    }
    Seconds(0.3f);
    // A sunk wall ends at -5, so -4 separates it clearly from one still at road level.
    EXPECT_EQ(wall->GetNode()->Position().y < -4.0f, c.sunk) << c.destroy << " " << c.touches;
    EXPECT_EQ(ColliderOn(wall->GetNode()), !c.sunk);
    // The next case puts its wall on the same spot, so this one has to be gone at once and not at
    // the end of a frame.
    host->GetScene().DestroyImmediate(wall->GetNode());
  }
}

TEST_F(ObstacleTest, TheIdleSwingFollowsTheGameClock) {
  auto* move = Place<ObstacleMovement>("templates/track/obstacle_saw.json", {-2.5f, 0.0f, 50.0f},
                                       [](ObstacleMovement& m) {
                                         m.target = {5.0f, 0.0f, 2.0f};
                                         m.targetTime = 2.0f;
                                       });
  rf::Node* saw = move->GetNode();
  const rf::Vec3 start = move->startPosition;
  // One way takes targetTime, so the saw is at the far end at 2 s, back at the start at 4 s and
  // far again at 6 s. The swing depends on the game clock and not on the time since placing, hence
  // Until instead of Seconds.
  for (double t : {2.0, 4.0, 6.0}) {
    Until(t);
    // True for 2 and 6, false for 4: the full cycle is 4 s and the far end lies at its middle.
    const bool far = static_cast<int>(t) % 4 == 2;
    const rf::Vec3 want = far ? start + rf::Vec3(5.0f, 0.0f, 2.0f) : start;
    EXPECT_NEAR(glm::distance(saw->Position(), want), 0.0f, 0.1f) << "at " << t;
  }
}

// A moving gate: the first shot starts its drive down the road; its sway keeps going in x only.
TEST_F(ObstacleTest, AShotStartsAMovingGateThatStopsPastItsDistance) {
  auto* move = Place<ObstacleMovement>("templates/track/moving_gate.json", {30.0f, 0.0f, 40.0f},
                                       [](ObstacleMovement& m) {
                                         m.target = {2.0f, 0.0f, 0.0f};
                                         m.targetTime = 1.0f;
                                         // At 3 units a second the distance of 6 below takes two
                                         // seconds, so the first second after the shot is still
                                         // mid-drive.
                                         m.movementSpeedZ = 3.0f;
                                         m.movementDir = {0.0f, 0.0f, 6.0f};
                                       });
  rf::Node* gate = move->GetNode();
  const float z0 = move->startPosition.z;
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(gate->Position().z, z0) << "only the sway before the shot";
  // The shot goes to the gate component, which passes it on to the movement on the same node.
  gate->GetComponent<GateBehaviour>()->Hit(1.0f);
  EXPECT_TRUE(move->isHit);
  Seconds(1.0f);
  EXPECT_NEAR(gate->Position().z, z0 + 3.0f, 0.06f) << "3 units a second";
  // 3.5 s since the shot, well past the two seconds the drive needs.
  Seconds(2.5f);
  EXPECT_TRUE(move->isDistanceComplete);
  EXPECT_GT(gate->Position().z, z0 + 6.0f);
  // The distance is checked once a frame, so the gate may overshoot by up to one frame's travel, 3
  // / 60 = 0.05, plus a little float slack.
  EXPECT_LE(gate->Position().z, z0 + 6.0f + 3.0f / 60.0f + 1e-4f);
  const float x = gate->Position().x;
  Seconds(0.3f);
  EXPECT_NE(gate->Position().x, x) << "the sway goes on";
}

TEST_F(ObstacleTest, AGateWithoutHitMovementStaysWhereItIs) {
  auto* move = Place<ObstacleMovement>("templates/track/moving_gate.json", {30.0f, 0.0f, 40.0f},
                                       [](ObstacleMovement& m) {
                                         m.hasHitMovement = false;
                                         m.hasIdleMovement = false;
                                       });
  move->GetNode()->GetComponent<GateBehaviour>()->Hit(1.0f);
  EXPECT_FALSE(move->isHit);
  Seconds(1.0f);
  // Compared exactly, because with both movements off nothing should write the position at all.
  EXPECT_EQ(move->GetNode()->Position(), rf::Vec3(30.0f, 0.0f, 40.0f));
}

TEST_F(ObstacleTest, TheSideToSideObstacleShowsItsShapesAndSwingsTheSelectedOne) {
  // The flags decide what is visible, but one shape is always selected to move. With no flag set
  // that is the hidden Saw, and with Wall and Saw both set the Wall takes it.
  struct Case {
    bool wall, spike, saw;
    const char* moving;
  } cases[] = {{true, false, false, "Wall"},
               {false, true, false, "Spike"},
               {false, false, true, "Saw"},
               {false, false, false, "Saw"},
               {true, false, true, "Wall"}};
  for (const Case& c : cases) {
    auto* rl = Place<ObstacleRL>("templates/track/obstacle_side_to_side.json", {0, 0, 60},
                                 [&](ObstacleRL& o) {
                                   o.Wall = c.wall;
                                   o.Spike = c.spike;
                                   o.Saw = c.saw;
                                 });
    ASSERT_EQ(rl->SelectedObstacle->Name(), c.moving);
    EXPECT_EQ(rl->WallObs->ActiveSelf(), c.wall);
    EXPECT_EQ(rl->SpikeObs->ActiveSelf(), c.spike);
    EXPECT_EQ(rl->SawObs->ActiveSelf(), c.saw);
    const float from = rl->SelectedObstacle->LocalPosition().x;
    // The start may be on either side, so only its distance from the middle is checked.
    EXPECT_EQ(std::abs(from), ObstacleRL::kSide);
    Seconds(1.0f + ObstacleRL::kCrossTime / 2.0f);  // past the start delay, halfway over
    const float x = rl->SelectedObstacle->LocalPosition().x;
    EXPECT_LT(std::abs(x), ObstacleRL::kSide * 0.9f) << "on its way across";
    // Unselected shapes rest at x = 0, so the Wall must be off centre exactly when it is the
    // selected one.
    EXPECT_EQ(rl->GetNode()->Find("Wall")->LocalPosition().x != 0.0f,
              rl->WallObs == rl->SelectedObstacle)
        << "only the selected shape moves";
    host->GetScene().DestroyImmediate(rl->GetNode());
  }
}

class TrapTest : public ObstacleTest {
 protected:
  // The phases and the delay go in through the edit callback. It moves the vector out of this
  // function's parameter, so it must run only once.
  Traps* Make(std::vector<Phase> phases, float delay = 0.5f) {
    return Place<Traps>("templates/track/trap_piston.json", {30.0f, 0.0f, 30.0f}, [&](Traps& t) {
      t.Phases = std::move(phases);
      t.startDelay = delay;
    });
  }
  // The ease is linear and the delay is the pause after the move, which lets the tests work out
  // positions by simple sums.
  static Phase Move(rf::Vec3 v, float time, float delay) {
    return Phase{mode::move, v, time, rf::Ease::Linear, delay};
  }
};

TEST_F(TrapTest, PhasesLoopAfterTheStartDelay) {
  // With the start delay of 0.5 s the trap rises from 0.5 to 1.0, pauses until 1.25, falls until
  // 1.75, pauses until 2.0 and rises again until 2.5. The checks below fall at 0.4, 1.0, 1.75 and
  // 2.5 s.
  Traps* trap = Make({Move({0, 1, 0}, 0.5f, 0.25f), Move({0, -1, 0}, 0.5f, 0.25f)});
  rf::Node* node = trap->GetNode();
  const float y = node->Position().y;
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(node->Position().y, y) << "still waiting";
  Seconds(0.6f);  // 0.5 s into the first move... and its pause
  EXPECT_NEAR(node->Position().y, y + 1.0f, 1e-3f);
  Seconds(0.75f);
  EXPECT_NEAR(node->Position().y, y, 1e-3f) << "back down";
  EXPECT_EQ(trap->phaseCount, 2);
  Seconds(0.75f);
  EXPECT_NEAR(node->Position().y, y + 1.0f, 1e-3f) << "and round again";
  // The count starts over with the second round, so it is 1 again and not 3.
  EXPECT_EQ(trap->phaseCount, 1);
}

TEST_F(TrapTest, RotatePhasesTurnAboutTheWorldAxes) {
  // If the list looped past the explode step, the rotation would repeat and the angle would leave
  // 90 within the second wait.
  Traps* trap = Make({Phase{mode::rotate, {0, 90, 0}, 0.2f, rf::Ease::Linear, 0.0f},
                      Phase{mode::explode, {}, 0.0f, rf::Ease::Linear, 0.0f}},
                     0.0f);
  Seconds(1.0f);
  EXPECT_NEAR(trap->GetNode()->Euler().y, 90.0f, 0.01f);
  EXPECT_EQ(trap->phaseCount, 2);
  Seconds(1.0f);
  EXPECT_NEAR(trap->GetNode()->Euler().y, 90.0f, 0.01f) << "an explode step ends the list";
  EXPECT_EQ(trap->phaseCount, 2);
}

TEST_F(TrapTest, AnEmptyListDoesNothing) {
  Traps* trap = Make({}, 0.1f);
  const rf::Vec3 p = trap->GetNode()->Position();
  // Waits well past the start delay of 0.1 s, the point where a first phase would be looked up in
  // the empty list.
  Seconds(1.0f);
  EXPECT_EQ(trap->GetNode()->Position(), p);
  EXPECT_FALSE(rf::Tweens::IsTweening(trap->GetNode()));
}

}  // namespace
}  // namespace rowfire
