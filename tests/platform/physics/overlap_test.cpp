// The overlap machinery on its own: the grid against brute force, and the swept shape test
// against a fine sampling of the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>

#include "platform/physics/shapes.h"
#include "platform/physics/trigger_grid.h"

namespace rf::physics {
namespace {

// Centres lie within 20 of the origin on x and z but within 4 on y, which crowds the boxes into a
// flat layer with many overlaps. Half sizes run from 0.05 to 3, and the first box of each fifty is
// stretched to 80 units along z.
std::vector<Aabb> RandomBoxes(std::mt19937& rng, int count) {
  std::uniform_real_distribution<float> pos(-20.0f, 20.0f), size(0.05f, 3.0f);
  std::vector<Aabb> boxes;
  for (int i = 0; i < count; ++i) {
    const Vec3 c(pos(rng), pos(rng) * 0.2f, pos(rng));
    Vec3 half(size(rng), size(rng), size(rng));
    if (i % 50 == 0) half.z = 40.0f;  // a long floor: too many cells for the grid
    boxes.push_back({c - half, c + half});
  }
  return boxes;
}

TEST(TriggerGrid, FindsExactlyTheOverlappingPairsOnce) {
  std::mt19937 rng(7);
  for (float cell : {0.5f, 2.0f, 7.0f}) {
    const std::vector<Aabb> boxes = RandomBoxes(rng, 600);
    std::vector<uint8_t> movers(boxes.size());
    // Boxes 0, 3, 6 and so on stay still. Two still boxes may overlap without being a pair, so the
    // expected set below asks for at least one mover.
    for (size_t i = 0; i < movers.size(); ++i) movers[i] = i % 3 != 0;
    TriggerGrid grid(cell);
    std::multiset<std::pair<uint32_t, uint32_t>> found;
    for (int run = 0; run < 2; ++run) {  // a warm grid gives the same answer
      // Cleared for each run, so the comparison below sees the pairs of the second run, made on a
      // grid that has already been used.
      found.clear();
      grid.FindPairs(
          boxes, movers, [](uint32_t, uint32_t) { return true; },
          [&](uint32_t i, uint32_t j) {
            // The grid may name a pair in either order, so it is stored with the smaller index
            // first. The multiset keeps repeats: a pair reported twice, say from two shared cells,
            // would differ from the single entry in expected.
            found.insert({std::min(i, j), std::max(i, j)});
          });
    }
    std::multiset<std::pair<uint32_t, uint32_t>> expected;
    for (uint32_t i = 0; i < boxes.size(); ++i)
      for (uint32_t j = i + 1; j < boxes.size(); ++j)
        if ((movers[i] || movers[j]) && boxes[i].Overlaps(boxes[j])) expected.insert({i, j});
    EXPECT_EQ(found, expected) << "cell " << cell;
  }
}

TEST(TriggerGrid, QueriesOfAnIndexedSetMatchBruteForceAfterReindexing) {
  std::mt19937 rng(11);
  for (float cell : {0.5f, 2.0f, 7.0f}) {
    // Made outside the loop over counts, so that one grid goes through all three sets and anything
    // left from the 400 boxes would show up in the queries on 150 or on none.
    TriggerGrid grid(cell);
    // Indexing a second, different set (and then an empty one) must forget the first.
    for (size_t count : {400u, 150u, 0u}) {
      const std::vector<Aabb> still = RandomBoxes(rng, count);
      grid.Index(still);
      for (const Aabb& box : RandomBoxes(rng, 60)) {
        std::multiset<uint32_t> found, expected;
        // The trailing parameter pack swallows whatever else Query passes with the index.
        grid.Query(still, box, [&](uint32_t j, auto&&...) { found.insert(j); });
        for (uint32_t j = 0; j < still.size(); ++j)
          if (still[j].Overlaps(box)) expected.insert(j);
        EXPECT_EQ(found, expected) << "cell " << cell << ", " << count << " indexed";
      }
    }
  }
}

// The movers' grid answers queries too (colliders on layers that never meet their own kind).
TEST(TriggerGrid, QueriesAfterFindingPairsAskTheMoversBoxes) {
  std::mt19937 rng(5);
  TriggerGrid grid(2.0f);
  for (size_t count : {300u, 40u}) {
    const std::vector<Aabb> movers = RandomBoxes(rng, count);
    // Called for what it leaves in the grid, not for its pairs, which the last callback drops.
    // Each box is marked as a mover, so the queries below can expect any of them. The second round
    // has 40 boxes, and an index left from the 300 would break the comparison.
    grid.FindPairs(
        movers, std::vector<uint8_t>(movers.size(), 1), [](uint32_t, uint32_t) { return true; },
        [](uint32_t, uint32_t) {});
    for (const Aabb& box : RandomBoxes(rng, 60)) {
      std::multiset<uint32_t> found, expected;
      grid.Query(movers, box, [&](uint32_t j, auto&&...) { found.insert(j); });
      for (uint32_t j = 0; j < movers.size(); ++j)
        if (movers[j].Overlaps(box)) expected.insert(j);
      EXPECT_EQ(found, expected) << count << " movers";
    }
  }
}

TEST(TriggerGrid, AsksOnlyAboutCandidatesAndHonoursTheFilter) {
  const std::vector<Aabb> boxes = {
      {Vec3(0), Vec3(1)}, {Vec3(0.5f), Vec3(1.5f)}, {Vec3(5), Vec3(6)}};
  const std::vector<uint8_t> movers = {1, 1, 1};
  TriggerGrid grid(2.0f);
  int found = 0;
  // Boxes 0 and 1 overlap, but the filter refuses them because 0 + 1 is 1. It lets 0 with 2 and 1
  // with 2 through, and those are too far apart to overlap, so nothing may be found.
  grid.FindPairs(
      boxes, movers, [](uint32_t i, uint32_t j) { return i + j != 1; },
      [&](uint32_t, uint32_t) { ++found; });
  EXPECT_EQ(found, 0);
}

// Boxes get edges from 0.1 to 1.5. A sphere takes half such a length as its radius, so both kinds
// have about the same extent.
WorldShape RandomShape(std::mt19937& rng, bool rotated, bool sphere) {
  std::uniform_real_distribution<float> pos(-1.5f, 1.5f), size(0.1f, 1.5f), angle(0.0f, 360.0f);
  Pose pose;
  pose.position = Vec3(pos(rng), pos(rng), pos(rng));
  if (rotated) pose.rotation = EulerToQuat(Vec3(angle(rng), angle(rng), angle(rng)));
  if (sphere) return MakeSphere(pose, Vec3(0), size(rng) * 0.5f);
  return MakeBox(pose, Vec3(0), Vec3(size(rng), size(rng), size(rng)));
}

struct SweepCase {
  const char* name;
  bool rotated;
  bool sphere_a;
  bool sphere_b;
};

class SweptTouch : public ::testing::TestWithParam<SweepCase> {};

// A swept test may not miss any moment at which the shapes overlap; it may report a touch that
// the sampling misses only at a grazing contact, which is rare.
TEST_P(SweptTouch, AgreesWithASampledStep) {
  const SweepCase& c = GetParam();
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> motion(-4.0f, 4.0f);
  int missed = 0, extra = 0, touching = 0;
  constexpr int kTrials = 600, kSamples = 200;
  for (int trial = 0; trial < kTrials; ++trial) {
    const WorldShape a = RandomShape(rng, c.rotated, c.sphere_a);
    const WorldShape b = RandomShape(rng, c.rotated, c.sphere_b);
    // The second shape has no motion along y and half the range along z, so the two paths differ
    // in direction as well as length.
    const Vec3 da(motion(rng), motion(rng), motion(rng)), db(motion(rng), 0, motion(rng) * 0.5f);
    bool sampled = false;
    for (int s = 0; s <= kSamples && !sampled; ++s) {
      const float t = float(s) / kSamples;
      WorldShape at = a, bt = b;
      // A shape's centre is where it stands at the end of the step, so earlier moments are found
      // by moving it back. With a motion of 4 along z and t = 0.25, the centre is 3 behind; at t =
      // 1 it is where it was made.
      at.center -= da * (1.0f - t);
      bt.center -= db * (1.0f - t);
      // With zero motion the swept test becomes a plain overlap test at this one moment.
      sampled = Touches(at, Vec3(0), bt, Vec3(0));
    }
    const bool swept = Touches(a, da, b, db);
    touching += swept;
    missed += sampled && !swept;
    extra += swept && !sampled;
    if (sampled) {
      // The bounds may be larger than the sweep but not smaller: a touching pair whose bounds miss
      // each other would be lost before the exact test ran.
      EXPECT_TRUE(SweptBoundsOf(a, da).Overlaps(SweptBoundsOf(b, db)));
    }
  }
  EXPECT_EQ(missed, 0);
  // At most 6 of the 600 trials may be touches that the 201 samples step over, and more than 60
  // must touch at all.
  EXPECT_LE(extra, kTrials / 100);
  EXPECT_GT(touching, kTrials / 10);  // the cases are not all trivial misses
}

INSTANTIATE_TEST_SUITE_P(Physics, SweptTouch,
                         ::testing::Values(SweepCase{"AlignedBoxes", false, false, false},
                                           SweepCase{"RotatedBoxes", true, false, false},
                                           SweepCase{"SphereAndBox", true, true, false},
                                           SweepCase{"BoxAndSphere", true, false, true},
                                           SweepCase{"Spheres", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Shapes, ScaleAndParentsApplyToTheWorldShape) {
  Node parent("P");
  parent.SetLocalPosition({1, 0, 0});
  parent.SetLocalScale({2, 2, 2});
  parent.SetLocalEuler({0, 90, 0});
  auto child = std::make_unique<Node>("C");
  child->SetLocalPosition({0, 0, 1});
  // AddChild takes ownership, so the test keeps a plain pointer that is good for as long as parent
  // lives.
  Node* c = parent.AddChild(std::move(child));
  const Pose pose = WorldPose(*c);
  EXPECT_NEAR(glm::distance(pose.position, c->Position()), 0.0f, 1e-5f);
  const WorldShape box = MakeBox(pose, Vec3(0), Vec3(1, 2, 3));
  EXPECT_TRUE(box.aligned);              // a quarter turn keeps the box on the world axes
  EXPECT_NEAR(box.half.x, 3.0f, 1e-5f);  // local z (3 x scale 2 / 2) now runs along x
  // Local x (1 x scale 2 / 2) now runs along z.
  EXPECT_NEAR(box.half.z, 1.0f, 1e-5f);
  EXPECT_NEAR(MakeSphere(pose, Vec3(0), 0.5f).Radius(), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace rf::physics
