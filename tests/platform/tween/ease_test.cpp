// Ease curves against their formulas, exact endpoints, the In/Out symmetry of the usual set, and
// ease names in data files.
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/tween/ease_codec.h"

namespace rf {
namespace {

// Controls how far the Back curves overshoot: InBack stays below 0 until t reaches kS / (kS + 1),
// about 0.63, and OutBack mirrors that above 1.
constexpr float kS = 1.70158f;

// Four parabolas of equal steepness with low points 0, 0.75, 0.9375 and 0.984375. Since 7.5625 is
// 2.75 squared, neighbours meet at 1: at t = 1 / 2.75 the first piece gives 1, the second 0.25 +
// 0.75. The bounds must be tested in rising order.
float OutBounceFormula(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) return 7.5625f * (t - 1.5f / 2.75f) * (t - 1.5f / 2.75f) + 0.75f;
  if (t < 2.5f / 2.75f) return 7.5625f * (t - 2.25f / 2.75f) * (t - 2.25f / 2.75f) + 0.9375f;
  return 7.5625f * (t - 2.625f / 2.75f) * (t - 2.625f / 2.75f) + 0.984375f;
}

struct Curve {
  Ease ease;
  std::function<float(float)> formula;
};

TEST(EaseTest, CurvesFollowTheirFormulas) {
  const Curve curves[] = {
      {Ease::Linear, [](float t) { return t; }},
      {Ease::InQuad, [](float t) { return t * t; }},
      {Ease::OutQuad, [](float t) { return 1 - (1 - t) * (1 - t); }},
      {Ease::InOutQuad,
       [](float t) { return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2; }},
      {Ease::InBack, [](float t) { return t * t * ((kS + 1) * t - kS); }},
      {Ease::OutBack,
       [](float t) {
         // u runs from -1 to 0, so the curve starts at -(kS + 1) + kS + 1 = 0 and ends at 1.
         const float u = t - 1;
         return u * u * ((kS + 1) * u + kS) + 1;
       }},
      {Ease::OutBounce, OutBounceFormula},
      {Ease::InBounce, [](float t) { return 1 - OutBounceFormula(1 - t); }},
  };
  // 0.2, 0.5, 0.85 and 0.95 fall in the four pieces of the bounce.
  for (const Curve& c : curves)
    for (float t : {0.1f, 0.2f, 0.25f, 0.5f, 0.75f, 0.85f, 0.95f})
      EXPECT_NEAR(Evaluate(c.ease, t), c.formula(t), 1e-6f) << EaseName(c.ease) << " at " << t;
}

TEST(EaseTest, KnownValuesOfTheOvershootingAndBouncingCurves) {
  // A literal, independent of the formula above: 0.5 falls in the second piece, where the squared
  // term gives 0.015625 on top of 0.75.
  EXPECT_NEAR(Evaluate(Ease::OutBounce, 0.5f), 0.765625f, 1e-6f);
  EXPECT_LT(Evaluate(Ease::InBack, 0.3f), 0.0f) << "InBack pulls back first";
  EXPECT_NEAR(Evaluate(Ease::OutBack, 0.7f), 1.0802f, 1e-4f) << "overshoots the end";
}

// Compares exactly, since a rounding error at t = 1 would leave a value just off its target. Times
// outside 0 to 1 must clamp.
TEST(EaseTest, EveryCurveHasExactEndpoints) {
  for (int i = 0; i < kEaseCount; ++i) {
    const auto e = static_cast<Ease>(i);
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 1.5f), 1.0f) << EaseName(e);
  }
}

// Out is In mirrored, and InOut passes through the middle: this catches a wrong constant or a
// swapped branch in any family of the usual set.
TEST(EaseTest, InOutFamiliesAreSymmetric) {
  // Relies on the enum listing In, Out, InOut in a row for each family from InSine on; an entry
  // inserted between them would pair the wrong curves. The i + 2 bound keeps the third cast in
  // range.
  for (int i = static_cast<int>(Ease::InSine); i + 2 < kEaseCount; i += 3) {
    const auto in = static_cast<Ease>(i);
    const auto out = static_cast<Ease>(i + 1);
    const auto in_out = static_cast<Ease>(i + 2);
    for (float t : {0.1f, 0.3f, 0.6f, 0.9f})
      EXPECT_NEAR(Evaluate(out, t), 1.0f - Evaluate(in, 1.0f - t), 1e-5f)
          << EaseName(out) << " " << t;
    EXPECT_NEAR(Evaluate(in_out, 0.5f), 0.5f, 1e-5f) << EaseName(in_out);
  }
}

TEST(EaseTest, NamesRoundTripAndDataFilesReportUnknownNames) {
  for (int i = 0; i < kEaseCount; ++i) {
    const auto e = static_cast<Ease>(i);
    EXPECT_EQ(ParseEase(EaseName(e)), e);
  }
  EXPECT_FALSE(ParseEase("outquad").has_value());

  std::vector<reflect::Issue> issues;
  reflect::ReadContext ctx("templates/obstacle.json", issues, nullptr);
  Ease ease = Ease::Linear;
  // Moves ease off its initial Linear, so the check after the bad reads can tell a kept value from
  // a reset one.
  reflect::Codec<Ease>::Read(ease, reflect::Json("OutBounce"), ctx);
  EXPECT_EQ(ease, Ease::OutBounce);
  {
    reflect::ReadContext::Scope scope(ctx, "easeType");
    reflect::Codec<Ease>::Read(ease, reflect::Json("Wobbly"), ctx);
    reflect::Codec<Ease>::Read(ease, reflect::Json(3), ctx);
  }
  EXPECT_EQ(ease, Ease::OutBounce) << "a bad value keeps the field as it was";
  // One issue for the unknown name, one for the number. Asserted because the lines below index
  // into the vector.
  ASSERT_EQ(issues.size(), 2u);
  EXPECT_EQ(issues[0].file, "templates/obstacle.json");
  EXPECT_NE(issues[0].ToString().find("easeType"), std::string::npos);
  EXPECT_NE(issues[0].reason.find("Wobbly"), std::string::npos);
  EXPECT_EQ(reflect::Codec<Ease>::Write(Ease::InOutQuad, {}), reflect::Json("InOutQuad"));
}

}  // namespace
}  // namespace rf
