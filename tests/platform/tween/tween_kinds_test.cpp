// What each kind of tween moves: positions world and local, rotations the shortest way and
// relative, scale, jumps, shakes, values through getters and setters, and the property helpers.
#include <cmath>
#include <memory>

#include "platform/tween/property_tweens.h"
#include "platform/tween/shake_path.h"
#include "platform/tween/tween_fixture.h"

namespace rf {
namespace {

using testing::TweenTest;

// Angle in degrees between two rotations.
float AngleBetween(const Quat& a, const Quat& b) {
  // The absolute value makes q and -q, which are the same rotation, count as equal. The cap at 1
  // stops rounding from pushing the dot product past what acos accepts, which would give NaN and
  // fail the comparisons below.
  const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  // The dot product of two unit quaternions is the cosine of half the angle between them, so the
  // result is doubled.
  return glm::degrees(2.0f * std::acos(d));
}

struct TurnCase {
  float from;
  float to;
  // Signed degrees about Y, not simply to minus from: 765 is the same heading as 45, so from 90
  // the turn is -45.
  float delta;  // the turn taken
};

TEST_F(TweenTest, RotationTurnsTheShortestWay) {
  const TurnCase cases[] = {
      {350, 10, 20}, {10, 350, -20}, {0, 270, -90}, {90, 765, -45}, {30, -30, -60},
  };
  for (const TurnCase& c : cases) {
    Node* node = NewNode();
    node->SetLocalEuler(Vec3(0, c.from, 0));
    Tween::RotateLocal(node, Vec3(0, c.to, 0), 1.0f).Ease(Ease::Linear);
    Frames(30);
    // Half the time at a linear ease must give half of delta. For 350 -> 10 that is 360, the same
    // as 0, while the long way round would be passing 180 here.
    EXPECT_LT(AngleBetween(node->LocalRotation(), EulerToQuat(Vec3(0, c.from + c.delta / 2, 0))),
              0.05f)
        << c.from << " -> " << c.to;
    Frames(30);
    Node reference;
    // The target goes through the same SetLocalEuler on a fresh node, so the end can be compared
    // exactly. Adding 720 keeps fmod's result from being negative: -30 becomes 690 and then 330,
    // and 765 becomes 45.
    reference.SetLocalEuler(Vec3(0, std::fmod(c.to + 720.0f, 360.0f), 0));
    EXPECT_EQ(node->LocalRotation(), reference.LocalRotation()) << c.from << " -> " << c.to;
  }
}

TEST_F(TweenTest, RelativeRotationAddsTheDeltaAsGiven) {
  Node* node = NewNode();
  // A full 360 ends where it began, so a shortest-way turn would not move at all. The quarter and
  // half marks below tell the two apart: 15 frames of 60 give 90 degrees, 30 give 180.
  Tween::RotateLocal(node, Vec3(360, 0, 0), 1.0f).Relative().Ease(Ease::Linear);
  Frames(15);
  EXPECT_LT(AngleBetween(node->LocalRotation(), glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0))),
            0.05f);
  Frames(15);
  EXPECT_LT(
      AngleBetween(node->LocalRotation(), glm::angleAxis(glm::radians(180.0f), Vec3(1, 0, 0))),
      0.05f)
      << "a whole spin passes through the half turn";
  Frames(30);
  EXPECT_LT(AngleBetween(node->LocalRotation(), Quat(1, 0, 0, 0)), 0.01f);
}

TEST_F(TweenTest, WorldRotationOfAChildEndsOnTheWorldTarget) {
  Node* parent = NewNode("parent");
  parent->SetLocalEuler(Vec3(0, 90, 0));
  Node* child = NewNode("child", parent);
  Tween::Rotate(child, Vec3(0, 30, 0), 0.2f);
  Frames(12);
  EXPECT_LT(AngleBetween(child->Rotation(), EulerToQuat(Vec3(0, 30, 0))), 0.01f);
  // The parent is already turned by 90, so a world heading of 30 needs a local one of 30 - 90 =
  // -60.
  EXPECT_LT(AngleBetween(child->LocalRotation(), EulerToQuat(Vec3(0, -60, 0))), 0.01f);
}

TEST_F(TweenTest, PositionsMoveInWorldOrLocalSpaceAndAxesLeaveTheOthers) {
  Node* parent = NewNode("parent");
  parent->SetLocalPosition(Vec3(10, 0, 0));
  Node* child = NewNode("child", parent);
  child->SetLocalPosition(Vec3(0, 5, 0));
  // The target is in world space: with the parent at x = 10, world (12, 1, 0) is local (2, 1, 0).
  Tween::Move(child, Vec3(12, 1, 0), 0.1f);
  Frames(6);
  EXPECT_NEAR(glm::distance(child->LocalPosition(), Vec3(2, 1, 0)), 0.0f, 1e-5f);
  Tween::MoveLocalZ(child, 3.0f, 0.1f);
  // This runs over the same six frames as the local Z tween. If either wrote the whole position,
  // it would undo the other's axis. The parent sits at y = 0, so world height 4 is also local
  // height 4.
  Tween::MoveY(child, 4.0f, 0.1f);
  Frames(6);
  EXPECT_NEAR(glm::distance(child->LocalPosition(), Vec3(2, 4, 3)), 0.0f, 1e-5f)
      << "two axis tweens on one node each keep to their axis";
}

TEST_F(TweenTest, ScaleUniformPerAxisAndRelative) {
  Node* node = NewNode();
  Tween::Scale(node, 2.0f, 0.1f);
  Frames(6);
  EXPECT_EQ(node->LocalScale(), Vec3(2.0f));
  Tween::ScaleZ(node, 3.0f, 0.1f);
  Frames(6);
  EXPECT_EQ(node->LocalScale(), Vec3(2, 2, 3));
  // The vector is a delta here: (2, 2, 3) + (0.5, 0, -1) = (2.5, 2, 2). The zero leaves y as it
  // was.
  Tween::Scale(node, Vec3(0.5f, 0, -1), 0.1f).Relative();
  Frames(6);
  EXPECT_EQ(node->LocalScale(), Vec3(2.5f, 2, 2));
}

struct JumpCase {
  int jumps;
  bool local;
};

TEST_F(TweenTest, JumpEndsOnItsEndPointAndReachesItsPeakEachHop) {
  for (const JumpCase& c : {JumpCase{1, false}, JumpCase{2, false}, JumpCase{3, true}}) {
    Node* parent = NewNode("parent");
    parent->SetLocalPosition(Vec3(0, 7, 0));
    Node* node = NewNode("jumper", parent);
    const Vec3 end(2, 0, 4);  // the same height as the start, so the hops alone make the height
    // Both branches aim at the same local point. The world version adds the parent's height of 7,
    // so the checks below can read local positions in either case.
    if (c.local)
      Tween::JumpLocal(node, end, 3.0f, c.jumps, 1.0f);
    else
      Tween::Jump(node, end + Vec3(0, 7, 0), 3.0f, c.jumps, 1.0f);
    float peak = 0.0f;
    int hops = 0;
    bool high = false;
    for (int f = 0; f < 60; ++f) {
      Frames(1);
      const float y = node->LocalPosition().y;
      peak = std::max(peak, y);
      // A hop is counted only on the frame where y rises past 1.5, half the jump height. The node
      // has to come back down below that before another hop can count.
      if (!high && y > 1.5f) ++hops;
      high = y > 1.5f;
    }
    EXPECT_EQ(node->LocalPosition(), end) << c.jumps << " jumps";
    // The height is sampled once a frame, so the highest sample can fall slightly short of the
    // true top of 3.
    EXPECT_NEAR(peak, 3.0f, 0.02f) << c.jumps << " jumps";
    EXPECT_EQ(hops, c.jumps);
  }
}

TEST_F(TweenTest, JumpToAnotherHeightFollowsTheCurveAndEndsExactly) {
  Node* node = NewNode();
  Tween::Jump(node, Vec3(0, 2, 10), 1.0f, 1, 1.0f);
  Frames(30);
  // s = 0.5: k = OutQuad(0.5) = 0.75, u = 0.75; y = 4u(1-u) + 2 OutQuad(k)
  const float k = 0.75f;
  // With k = 0.75 the hop gives 4 * 0.75 * 0.25 = 0.75 and the climb gives 2 * (1 - 0.0625) =
  // 1.875, so y is 2.625 while z is 7.5.
  EXPECT_NEAR(node->Position().y, 4 * k * (1 - k) + 2 * (1 - (1 - k) * (1 - k)), 1e-3f);
  EXPECT_NEAR(node->Position().z, 10 * k, 1e-3f);
  Frames(30);
  EXPECT_EQ(node->Position(), Vec3(0, 2, 10));
}

struct ShakeCase {
  bool fade_out;
  int vibrato;          // with a duration of 1 s, N = vibrato points
  int point_frames[3];  // frames at which the first points are reached
  float magnitudes[3];  // distance from the start there, for strength 0.6
};

TEST_F(TweenTest, ShakePassesItsPointsOnTheSegmentTimesAndEndsExactlyAtTheStart) {
  // point_frames are running sums of the segments at 60 frames a second. With fade-out, 1/6 s is
  // frame 10, adding 1/3 s gives frame 30, and adding 1/2 s gives frame 60.
  const ShakeCase cases[] = {
      // fade-out, N = 3: segments 2d(i+1)/(N(N+1)) = 1/6, 1/3, 1/2; strength falls by 0.6/3
      {true, 3, {10, 30, 60}, {0.6f, 0.4f, 0.0f}},
      // no fade-out, N = 4: segments of 1/4, full strength until the last point
      {false, 4, {15, 30, 45}, {0.6f, 0.6f, 0.6f}},
  };
  for (const ShakeCase& c : cases) {
    Node* node = NewNode();
    const Vec3 start(1, 2, 3);
    node->SetLocalPosition(start);
    Tween::ShakePosition(node, 1.0f, 0.6f, c.vibrato, 90.0f, false, c.fade_out);
    int frame = 0;
    for (int i = 0; i < 3; ++i) {
      // Frames takes a count, not a frame number, so only the difference is stepped: 10, 20 and 30
      // for the first case.
      Frames(c.point_frames[i] - frame);
      frame = c.point_frames[i];
      EXPECT_NEAR(glm::distance(node->LocalPosition(), start), c.magnitudes[i], 2e-3f)
          << "fade " << c.fade_out << " point " << i;
    }
    // The fading case has already used its 60 frames. The other still has its fourth segment to
    // run, from frame 45 back to the start.
    Frames(60 - frame);
    EXPECT_EQ(node->LocalPosition(), start) << "fade " << c.fade_out;
    EXPECT_FALSE(Tweens::IsTweening(node));
  }
}

TEST(ShakePath, PointCountTruncatesTheProductOfVibratoAndTheDurationAsWritten) {
  struct Case {
    int vibrato;
    float duration;
    size_t points;
  };
  // The product is cut to a whole number and then raised to at least two: 7 x 0.99 = 6.93 gives 6,
  // while 10 x 0.15 = 1.5 gives 1 and becomes 2.
  const Case cases[] = {
      {50, 1.06f, 53},                  // 1.06f is 1.05999994: a float product truncates to 52
      {40, 0.3f, 12},                   // the finish wall's camera shake
      {40, 0.5f, 20},  {10, 0.15f, 2},  // never fewer than two
      {7, 0.99f, 6},
  };
  for (const Case& c : cases) {
    ShakePath path;
    Random random(1);
    BuildShakePath(path, c.duration, 1.0f, c.vibrato, 90.0f, true, random);
    EXPECT_EQ(path.offsets.size(), c.points) << c.vibrato << " x " << c.duration;
  }
}

TEST_F(TweenTest, ShakeDrawsFromTheGamesSeededGenerator) {
  Node* node = NewNode();
  Tween::ShakePosition(node, 1.0f, 0.6f, 3, 90.0f);
  Frames(10);
  ShakePath expected;
  // An equal seed gives the same path only if both generators make the same draws from the
  // beginning. Anything else drawing from the host's generator before the shake would break this
  // match.
  Random same_seed(host.Options().seed);
  BuildShakePath(expected, 1.0f, 0.6f, 3, 90.0f, true, same_seed);
  // Three fading points over 1 s put the first at 1/6 s, which is frame 10, so the node should be
  // sitting on offsets[0].
  EXPECT_NEAR(glm::distance(node->LocalPosition(), expected.offsets[0]), 0.0f, 2e-3f);
}

TEST_F(TweenTest, ShakeRotationAndSnappingEndOnTheExactStart) {
  Node* node = NewNode();
  node->SetLocalEuler(Vec3(10, 20, 30));
  const Quat start = node->LocalRotation();
  Tween::ShakeRotation(node, 0.5f, 5.0f, 40, 90.0f);
  Node* snapped = NewNode();
  // The start lies between whole units on purpose: if snapping also rounded the final position,
  // the node would not come back to 0.25.
  snapped->SetLocalPosition(Vec3(0.25f, 0, 0));
  Tween::ShakePosition(snapped, 0.5f, 3.0f, 10, 90.0f, true);
  // Frame 7 of 30 is in the middle of both shakes; the 23 frames further down finish them.
  Frames(7);
  EXPECT_GT(AngleBetween(node->LocalRotation(), start), 0.1f);
  const Vec3 p = snapped->LocalPosition();
  EXPECT_EQ(p, glm::round(p)) << "snapping keeps whole units while shaking";
  Frames(23);
  EXPECT_EQ(node->LocalRotation(), start);
  EXPECT_EQ(snapped->LocalPosition(), Vec3(0.25f, 0, 0));
}

TEST(ShakePathTest, DirectionsTurnBackAndTheStrengthFades) {
  Random random(7);
  ShakePath path;
  BuildShakePath(path, 0.5f, 2.0f, 10, 0.0f, true, random);  // N = 5, no randomness
  ASSERT_EQ(path.offsets.size(), 5u);
  const Vec3 first = path.offsets[0];
  for (size_t i = 0; i < 4; ++i) {
    // The strength drops by 2.0 / 5 at each point, giving 2, 1.6, 1.2 and 0.8. The first offset
    // has length 2, so m / 2 scales it to each of these.
    const float m = 2.0f - 0.4f * static_cast<float>(i);
    const float sign = i % 2 == 0 ? 1.0f : -1.0f;  // each direction turns back by 180 degrees
    EXPECT_NEAR(glm::distance(path.offsets[i], sign * first * (m / 2.0f)), 0.0f, 1e-5f) << i;
    EXPECT_EQ(path.offsets[i].z, 0.0f);
    // The ends are fractions of the duration, not seconds: they run 1/15, 1/5, 2/5, 2/3 and then
    // 1, although the shake lasts 0.5 s.
    EXPECT_NEAR(path.ends[i], (i + 1.0f) * (i + 2.0f) / 30.0f, 1e-6f) << "2d(i+1)/(N(N+1)) summed";
  }
  EXPECT_EQ(path.offsets[4], Vec3(0.0f));
  EXPECT_EQ(path.ends[4], 1.0f);

  // 10 x 0.01 truncates to 0 and is raised to two. The path still holds five points from the first
  // build, so a size of 2 also shows that building replaces them.
  BuildShakePath(path, 0.01f, 1.0f, 10, 0.0f, false, random);
  EXPECT_EQ(path.offsets.size(), 2u) << "never fewer than two points";
}

TEST_F(TweenTest, ValueTweensMoveFloatsVectorsAndColors) {
  float f = 1.0f;
  Vec2 v2(0.0f);
  Vec3 v3(0.0f);
  Color color(1, 1, 1, 1);
  // The setters write to this function's locals by reference, so these tweens must not be stepped
  // after it returns. The longest, two loops of 0.5 s, ends with the 60 frames run below.
  Tween::To([&] { return f; }, [&](float v) { f = v; }, 3, 0.5f).Ease(Ease::Linear);
  Tween::To([&] { return v2; }, [&](Vec2 v) { v2 = v; }, Vec2(2, 4), 0.5f).Ease(Ease::Linear);
  Tween::To([&] { return v3; }, [&](const Vec3& v) { v3 = v; }, Vec3(1, 2, 3), 0.5f).Relative();
  Tween::To([&] { return color; }, [&](const Color& c) { color = c; }, Color(0, 0, 0, 0.5f), 0.5f)
      .Loops(2, Loop::Yoyo);
  Frames(15);
  EXPECT_NEAR(f, 2.0f, 1e-4f);
  EXPECT_NEAR(v2.y, 2.0f, 1e-4f);
  Frames(15);
  EXPECT_EQ(f, 3.0f);
  EXPECT_EQ(v2, Vec2(2, 4));
  EXPECT_EQ(v3, Vec3(1, 2, 3));
  // Frame 30 is the turning point of the yoyo, where the color stands exactly on its end value;
  // the next 30 frames bring it back to white.
  EXPECT_EQ(color, Color(0, 0, 0, 0.5f));
  Frames(30);
  EXPECT_EQ(color, Color(1, 1, 1, 1));
}

// Stand-ins with the accessors the renderer and overlay provide.
struct FakeMaterial {
  // The accessor named Color hides the type inside the class, so the type has to be written as
  // rf::Color here and in the fakes below.
  rf::Color color{1.0f};
  Vec2 offset{0.0f};
  rf::Color Color() const { return color; }
  void SetColor(const rf::Color& c) { color = c; }
  Vec2 TextureOffset() const { return offset; }
  void SetTextureOffset(const Vec2& o) { offset = o; }
};

struct FakeImage : Component {
  rf::Color color{1.0f};
  float fill = 1.0f;
  rf::Color Color() const { return color; }
  void SetColor(const rf::Color& c) { color = c; }
  float FillAmount() const { return fill; }
  void SetFillAmount(float f) { fill = f; }
};

struct FakeSprite : Component {
  float alpha = 1.0f;
  float Alpha() const { return alpha; }
  void SetAlpha(float a) { alpha = a; }
};

TEST_F(TweenTest, PropertyTweensTargetTheirMaterialOrComponent) {
  auto material = std::make_shared<FakeMaterial>();
  Node* ui = NewNode("ui");
  auto* image = ui->AddComponent<FakeImage>();
  auto* sprite = ui->AddComponent<FakeSprite>();
  image->color = Color(0.2f, 0.4f, 0.6f, 1.0f);

  Tween::MaterialColor(material, Color(0, 1, 0, 1), 0.2f);
  Tween::MaterialOffset(material, Vec2(0, -0.0277f), 0.3f).Ease(Ease::Linear);
  Tween::ImageAlpha(image, 0.0f, 0.2f);
  Tween::ImageFill(image, 0.0f, 3.0f).Id(1);
  Tween::SpriteAlpha(sprite, 0.25f, 0.2f);
  EXPECT_TRUE(Tweens::IsTweening(material));
  EXPECT_TRUE(Tweens::IsTweening(image));
  EXPECT_FALSE(Tweens::IsTweening(ui)) << "component tweens do not target the node";

  // Both material tweens jump to their end values at once, with no frame run, and the count
  // returned is 2. The image and sprite tweens carry on.
  EXPECT_EQ(Tweens::Complete(material), 2);
  EXPECT_EQ(material->color, Color(0, 1, 0, 1));
  EXPECT_EQ(material->offset, Vec2(0, -0.0277f));
  Frames(12);
  EXPECT_EQ(image->color, Color(0.2f, 0.4f, 0.6f, 0.0f)) << "alpha alone";
  EXPECT_EQ(sprite->alpha, 0.25f);
  EXPECT_EQ(Tweens::Kill(1), 1);
  // Killing leaves the value where it was, while completing would have set it to 0. After 0.2 s of
  // 3 s the default OutQuad ease has brought the fill down to about 0.87.
  EXPECT_GT(image->fill, 0.8f);
}

}  // namespace
}  // namespace rf
