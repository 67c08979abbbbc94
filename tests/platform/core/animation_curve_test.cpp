// Keyframed curves: Hermite segments against hand-computed values, clamping outside the keys, and
// reading them from scene data.
#include "platform/core/animation_curve.h"

#include <gtest/gtest.h>

#include "platform/reflect/curve_codec.h"

namespace rf {
namespace {

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndHoldsTheEnds) {
  // Tangents are slopes per unit of time: a segment twice as long must scale them by 2.
  const AnimationCurve tangents({{0, 0, 0, 2}, {2, 1, 0.5f, 0}});
  // Zero tangents reduce a segment to smoothstep. The keys of `line` lie on value = time with
  // slope 1, so there Evaluate must give back t itself across a segment 10 units long.
  const AnimationCurve flat({{0, 0, 0, 0}, {1, 1, 0, 0}});
  const AnimationCurve line({{0, 0, 1, 1}, {10, 10, 1, 1}});  // exact line when tangents fit
  const AnimationCurve three({{2, 5, 0, 0}, {0, 1, 0, 0}, {1, 3, 0, 0}});  // given out of order
  struct Case {
    const AnimationCurve* curve;
    float t;
    float expected;
  } cases[] = {
      {&tangents, 1.0f, 0.875f},     // s = 0.5: 0.125*2*2 + 0.5*1 - 0.125*0.5*2
      {&tangents, 0.5f, 0.671875f},  // s = 0.25: 0.140625*4 + 0.15625 - 0.046875
      {&tangents, 0.0f, 0.0f},       // keys are hit exactly
      {&tangents, 2.0f, 1.0f},      {&tangents, -3.0f, 0.0f},  // before the first key: its value
      {&tangents, 9.0f, 1.0f},                                 // after the last: its value
      {&flat, 0.5f, 0.5f},                                     // smoothstep midpoint
      {&flat, 0.25f, 0.15625f},                                // 3s^2 - 2s^3
      {&line, 3.0f, 3.0f},          {&line, 7.5f, 7.5f},
      {&three, 0.5f, 2.0f},  // middle of the first segment after sorting
      {&three, 1.5f, 4.0f},         {&three, 1.0f, 3.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.curve->Evaluate(c.t), c.expected, 1e-6f) << "t = " << c.t;
}

// A curve with no keys reads 0 and a curve with one key reads that key's value at both sides of
// it, so Evaluate cannot count on having a segment to interpolate.
TEST(AnimationCurveTest, DegenerateCurves) {
  EXPECT_EQ(AnimationCurve().Evaluate(5.0f), 0.0f);
  EXPECT_EQ(AnimationCurve({{3, 7, 1, 1}}).Evaluate(-100.0f), 7.0f);
  EXPECT_EQ(AnimationCurve({{3, 7, 1, 1}}).Evaluate(100.0f), 7.0f);
  // The two keys at time 1 hold 1 and then 5. Before that time the curve eases from 0 towards 1,
  // and at exactly 1 the later key wins; interpolating between the pair would divide by a length
  // of zero.
  const AnimationCurve step({{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}});
  EXPECT_NEAR(step.Evaluate(0.5f), 0.5f, 1e-6f);
  EXPECT_EQ(step.Evaluate(1.0f), 5.0f) << "two keys at one time make a jump";
  // NaN compares false with every number, so a range check built on comparisons does not stop it.
  // The result still has to be a defined value.
  EXPECT_EQ(step.Evaluate(std::nanf("")), 0.0f) << "NaN reads the first key";
}

class CurveCodecTest : public ::testing::Test {
 protected:
  // Reads `text` into a curve that starts as a known one; returns the issues.
  std::vector<std::string> Read(const char* text) {
    // The value 42 marks a curve that was not replaced. Setting it on every call also keeps one
    // case's result out of the next.
    curve = AnimationCurve({{0, 42, 0, 0}});
    std::vector<reflect::Issue> issues;
    reflect::ReadContext ctx("curves.json", issues, nullptr);
    reflect::Codec<AnimationCurve>::Read(curve, reflect::Json::parse(text), ctx);
    std::vector<std::string> out;
    for (const auto& issue : issues) out.push_back(issue.ToString());
    return out;
  }
  AnimationCurve curve;
};

// Both key forms may stand in one array, with array entries in the order time, value, in tangent,
// out tangent. The first curve is the `tangents` segment from above, hence 0.875 again; the
// missing outTangent belongs to the last key and cannot affect a time before it.
TEST_F(CurveCodecTest, ReadsArrayAndObjectKeys) {
  EXPECT_TRUE(
      Read(R"({"keys": [[0, 0, 0, 2], {"time": 2, "value": 1, "inTangent": 0.5}]})").empty());
  EXPECT_NEAR(curve.Evaluate(1.0f), 0.875f, 1e-6f);
  EXPECT_TRUE(Read(R"({"keys": [[0, 0], [1, 1]]})").empty());
  EXPECT_NEAR(curve.Evaluate(0.5f), 0.5f, 1e-6f);
  // An empty list is a valid curve, not an error: it replaces the 42 curve and reads 0.
  EXPECT_TRUE(Read(R"({"keys": []})").empty());
  EXPECT_EQ(curve.Evaluate(1.0f), 0.0f);
}

TEST_F(CurveCodecTest, WrittenCurveReadsBackTheSame) {
  const AnimationCurve original({{0, 1, 2, 3}, {4, 5, 6, 7}});
  const reflect::Json written = reflect::Codec<AnimationCurve>::Write(original, {});
  ASSERT_TRUE(Read(written.dump().c_str()).empty()) << written.dump();
  ASSERT_EQ(curve.Keys().size(), 2u);
  // The out tangent of the last key shapes no segment, so Evaluate could not show that it was
  // lost; it is compared directly.
  EXPECT_EQ(curve.Keys()[1].outTangent, 7.0f);
  EXPECT_EQ(curve.Evaluate(2.0f), original.Evaluate(2.0f));
}

// The reader is stricter than the constructor, which sorts its keys and accepts two at one time:
// here both are reported, at the first key whose time does not increase.
TEST_F(CurveCodecTest, BadCurvesAreReportedWithTheirPathAndLeaveTheField) {
  struct Case {
    const char* json;
    const char* issue;
  } cases[] = {
      {R"([[0, 0]])", "curves.json: /: expected a curve"},
      {R"({"keys": 3})", "curves.json: /keys: expected an array"},
      {R"({"keys": [[0, 0]], "extra": 1})", "curves.json: /: expected a curve"},
      {R"({"keys": [[0, 0, 1]]})", "curves.json: /keys/0: a key is [time, value]"},
      {R"({"keys": [[0, "a"]]})", "curves.json: /keys/0: key entries must be finite numbers"},
      {R"({"keys": ["x"]})", "curves.json: /keys/0: expected a key"},
      {R"({"keys": [[0, 0], [1, 1], [1, 2]]})", "curves.json: /keys/2: key times must increase"},
      {R"({"keys": [[1, 0], [0, 1]]})", "curves.json: /keys/1: key times must increase"},
      {R"({"keys": [{"time": 0}]})", "curves.json: /keys/0: a key needs \"time\" and \"value\""},
      {R"({"keys": [{"time": 0, "value": 1, "slope": 2}]})",
       "curves.json: /keys/0/slope: unknown key field"},
      {R"({"keys": [{"time": 0, "value": true}]})",
       "curves.json: /keys/0/value: expected a finite number"},
  };
  for (const Case& c : cases) {
    const auto issues = Read(c.json);
    ASSERT_EQ(issues.size(), 1u) << c.json;
    // Searching backwards from position 0 can match only at the start, so a message may go on
    // after the expected text.
    EXPECT_EQ(issues[0].rfind(c.issue, 0), 0u) << issues[0];
    EXPECT_EQ(curve.Evaluate(0.0f), 42.0f) << "unchanged after " << c.json;
  }
}

}  // namespace
}  // namespace rf
