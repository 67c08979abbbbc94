// When tweens move: loops and yoyo, relative ends, delays, exact frame counts, time scale 0 and
// duration 0, all through a real host stepped at 1/60 s.
#include "platform/tween/tween_fixture.h"

namespace rf {
namespace {

using testing::kFrame;
using testing::TweenTest;

struct LoopCase {
  Loop mode;
  int loops;
  float at_frame_40;  // a third into the second cycle
  float final_x;
};

TEST_F(TweenTest, LoopsRepeatOrGoBackAndForth) {
  // Frame 40 is 10 frames into the second 30-frame cycle. Yoyo is then on its way back from 3, at
  // 3 - 2/3 = 2.33, while Restart has set off from 1 again and is at 1.67.
  const LoopCase cases[] = {
      {Loop::Yoyo, 2, 1.0f + 2.0f * (2.0f / 3.0f), 1.0f},  // there and back: ends on the start
      {Loop::Restart, 2, 1.0f + 2.0f / 3.0f, 3.0f},
      {Loop::Yoyo, 3, 1.0f + 2.0f * (2.0f / 3.0f), 3.0f},
  };
  for (const LoopCase& c : cases) {
    Node* node = NewNode();
    node->SetLocalPosition(Vec3(1, 0, 0));
    int done = 0;
    Tween::MoveLocalX(node, 3.0f, 0.5f).Ease(Ease::Linear).Loops(c.loops, c.mode).OnComplete([&] {
      ++done;
    });
    Frames(15);
    EXPECT_NEAR(node->LocalPosition().x, 2.0f, 1e-4f);
    Frames(25);
    EXPECT_NEAR(node->LocalPosition().x, c.at_frame_40, 1e-4f);
    // 40 frames have already run, so this steps up to the last frame of the last cycle: 20 more
    // for two loops, 50 for three.
    Frames(30 * c.loops - 40);
    EXPECT_EQ(node->LocalPosition().x, c.final_x) << "loops " << c.loops;
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Tweens::IsTweening(node));
  }
}

TEST_F(TweenTest, RelativeEndIsFixedWhenTheTweenStarts) {
  Node* node = NewNode();
  Tween::MoveLocalX(node, 2.0f, 0.5f).Relative().Delay(0.25f);
  Frames(5);
  node->SetLocalPosition(Vec3(10, 0, 0));  // still in the delay: the start is read later
  Frames(20);
  node->SetLocalPosition(Vec3(100, 0, 0));  // mid-tween: the end stays where it was fixed
  Frames(40);
  // The delay takes 15 frames, so the start was read while x was 10, and 10 + 2 = 12. An end
  // worked out again after the second move would have been 102.
  EXPECT_EQ(node->LocalPosition().x, 12.0f);
}

TEST_F(TweenTest, StartValueIsReadAtTheFirstUpdateAfterTheDelay) {
  Node* node = NewNode();
  Tween::MoveLocalX(node, 5.0f, 1.0f).Ease(Ease::Linear).Delay(0.5f);
  node->SetLocalPosition(Vec3(4, 0, 0));
  Frames(30);
  EXPECT_EQ(node->LocalPosition().x, 4.0f) << "waiting in the delay does not touch the node";
  Frames(1);
  // The distance is 5 - 4 = 1 over one second, so the first frame after the delay covers exactly
  // kFrame.
  EXPECT_NEAR(node->LocalPosition().x, 4.0f + kFrame, 1e-4f);
}

TEST_F(TweenTest, RelativeYoyoForeverDoesNotDrift) {
  Node* node = NewNode();
  Tween::Scale(node, 0.5f, 0.25f).Relative().Ease(Ease::Linear).Loops(-1, Loop::Yoyo);
  // 600 frames are 40 cycles of 15, an even number, so the scale is back at 1. Adding the delta
  // afresh each cycle would let errors or whole steps pile up.
  Frames(15 * 40);  // 20 round trips
  EXPECT_NEAR(node->LocalScale().x, 1.0f, 1e-4f);
  Frames(15);
  EXPECT_NEAR(node->LocalScale().x, 1.5f, 1e-4f);
  EXPECT_TRUE(Tweens::IsTweening(node));
}

struct FrameCase {
  float duration;
  float delay;
  // This is delay plus duration at 60 frames a second: 0.1 + 0.25 = 0.35 s gives 21. The test
  // looks at the frame before as well, so finishing early fails just as finishing late does.
  int frames;  // the frame on which the tween completes
};

TEST_F(TweenTest, DurationsAndDelaysEndOnTheExpectedFrame) {
  const FrameCase cases[] = {
      {0.1f, 0.0f, 6}, {0.5f, 0.0f, 30}, {kFrame, 0.0f, 1}, {0.25f, 0.1f, 21}, {1.5f, 0.0f, 90}};
  for (const FrameCase& c : cases) {
    Node* node = NewNode();
    int done = 0;
    Tween::MoveLocalY(node, 1.0f, c.duration).Delay(c.delay).OnComplete([&] { ++done; });
    Frames(c.frames - 1);
    EXPECT_EQ(done, 0) << c.duration << " + " << c.delay;
    Frames(1);
    EXPECT_EQ(done, 1) << c.duration << " + " << c.delay;
  }
}

TEST_F(TweenTest, DurationZeroCompletesOnItsNextUpdate) {
  Node* node = NewNode();
  int done = 0;
  Tween::MoveLocalX(node, 3.0f, 0.0f).OnComplete([&] { ++done; });
  // Creating the tween must not move the node, even with no time to wait; the move and the
  // callback both belong to the next frame.
  EXPECT_EQ(node->LocalPosition().x, 0.0f);
  Frames(1);
  EXPECT_EQ(node->LocalPosition().x, 3.0f);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweensThatStayRunning) {
  Node* node = NewNode();
  Node* waiting = NewNode();
  int done = 0;
  Tween::MoveLocalX(node, 1.0f, 0.5f).OnComplete([&] { ++done; });
  // With no duration, this tween spends all its time in the delay, so it shows that a time scale
  // of 0 holds delays as well as movement.
  Tween::MoveLocalX(waiting, 1.0f, 0.0f).Delay(0.5f).OnComplete([&] { ++done; });
  Frames(10);
  const float x = node->LocalPosition().x;
  Time::SetTimeScale(0.0f);
  Frames(100);
  EXPECT_EQ(node->LocalPosition().x, x);
  EXPECT_TRUE(Tweens::IsTweening(node));
  EXPECT_TRUE(Tweens::IsTweening(waiting));
  EXPECT_EQ(done, 0);
  Time::SetTimeScale(1.0f);
  // The 100 frozen frames add no time: 10 + 20 = 30 frames make up the 0.5 s that both tweens
  // need.
  Frames(20);
  EXPECT_EQ(node->LocalPosition().x, 1.0f);
  EXPECT_EQ(done, 2);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  Node* node = NewNode();
  Tween::MoveLocalX(node, 1.0f, 1.0f);
  Frames(30);
  // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75; a linear ease would give 0.5.
  EXPECT_NEAR(node->LocalPosition().x, 0.75f, 1e-4f);
}

}  // namespace
}  // namespace rf
