// The finish road: sections and walls built from the wall-health list, armour, the end piece,
// and the high-score flag.

#include "economy/ex_currency_manager.h"
#include "framework/dp_manager.h"
#include "game/level_end/level_end_fixture.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"

namespace rowfire::testing {
namespace {

// The positions are relative to the finish node, so the expected numbers hold wherever the level
// puts its finish.
std::vector<float> LocalZs(const std::vector<rf::Node*>& nodes) {
  std::vector<float> zs;
  for (const rf::Node* n : nodes) zs.push_back(n->LocalPosition().z);
  return zs;
}

// Each value is computed from the first one and not from its neighbour, so rounding does not pile
// up: Range(14.5, 9, 13) ends at 14.5 + 12 x 9 = 122.5. A count of 0 gives an empty list.
std::vector<float> Range(float first, float step, int count) {
  std::vector<float> out;
  for (int i = 0; i < count; ++i) out.push_back(first + step * static_cast<float>(i));
  return out;
}

TEST_F(LevelEndTest, TheDefaultListBuildsThirteenSectionsAndTheEndPiece) {
  // The shipped scene tunes its own list; this is the built-in one a manager falls back to.
  Load({{"LevelEndWallHealths", dp_defaults::kLevelEndWallHealths}});
  std::vector<rf::Node*> roads = Pieces("FinRoad");
  ASSERT_EQ(roads.size(), 14u) << "the entry section and one a list entry";
  rf::Node* entry = roads[0];
  // The entry is 10 long and centred at 5, so it ends at 10. The first walled section, 9 long, is
  // therefore centred at 10 + 4.5 = 14.5.
  EXPECT_FLOAT_EQ(entry->LocalPosition().z, 5.0f);
  EXPECT_TRUE(WallsOf(entry).empty()) << "the entry section has no walls";
  EXPECT_EQ(entry->Child(0)->LocalScale(), rf::Vec3(9, 1, 10));
  auto* surface = entry->Child(0)->GetComponent<rf::MeshRenderer>();
  // The tiling follows the section length as -10 / length: -1 / 0.9 for 9, and -1 for 10.
  EXPECT_NEAR(surface->materials[0]->TextureScale().y, -1.0f / 0.9f, 1e-5f);
  EXPECT_NE(surface->materials[0]->Name().find("(Instance)"), std::string::npos)
      << "the entry's own copy, not the shared road";

  // With the entry dropped, section i lines up with entry i of the health list.
  roads.erase(roads.begin());
  const std::vector<float> zs = LocalZs(roads);
  const std::vector<float> want = Range(14.5f, 9.0f, 13);
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(zs[i], want[i], 1e-4f) << i;
  EXPECT_NEAR(want.back(), 122.5f, 1e-4f);
  // Written out here instead of parsed from the default, so that a change to the built-in list
  // shows up as a failure.
  const int healths[] = {2, 13, 21, 75, 180, 215, 320, 450, 700, 2500, 5000, 7500, 14690};
  for (size_t i = 0; i < roads.size(); ++i) {
    EXPECT_EQ(roads[i]->Child(0)->LocalScale(), rf::Vec3(9, 1, 9));
    const std::vector<FinWall*> walls = WallsOf(roads[i]);
    ASSERT_FALSE(walls.empty());
    for (FinWall* wall : walls) {
      EXPECT_FLOAT_EQ(wall->WallHealth(), static_cast<float>(healths[i]));
      EXPECT_FALSE(wall->Armor->ActiveSelf());
    }
  }
  const std::vector<rf::Node*> ends = Pieces("FinEnd");
  ASSERT_EQ(ends.size(), 1u);
  // The end piece takes the place the next section would have had, 122.5 + 9.
  EXPECT_NEAR(ends[0]->LocalPosition().z, 131.5f, 1e-4f);
  EXPECT_NEAR(end->RoadSpawnZ, 131.5f, 1e-4f);
}

// With length 10 the sections stand at 15, 25 and 35 and the end piece at 45. Empty entries build
// nothing, so "3,,4," gives two sections. An empty list leaves the entry and puts the end piece at
// 14.5, where the first section would be.
TEST_F(LevelEndTest, TheListAndTheSectionLengthComeFromThePreferences) {
  struct Case {
    const char* list;
    const char* distance;
    std::vector<int> healths;
    float first_z, step, texture_y;
  } cases[] = {
      {"5,6,7", "10", {5, 6, 7}, 15.0f, 10.0f, -1.0f},
      {"3,,4,", "9", {3, 4}, 14.5f, 9.0f, -1.0f / 0.9f},
      {"", "9", {}, 14.5f, 9.0f, -1.0f / 0.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.list + "\"");
    TearDown();
    SetUp();
    Load({{"LevelEndWallHealths", c.list}, {"FinishWallDistance", c.distance}});
    std::vector<rf::Node*> roads = Pieces("FinRoad");
    ASSERT_EQ(roads.size(), c.healths.size() + 1);
    auto* surface = roads[0]->Child(0)->GetComponent<rf::MeshRenderer>();
    EXPECT_NEAR(surface->materials[0]->TextureScale().y, c.texture_y, 1e-5f);
    roads.erase(roads.begin());
    for (size_t i = 0; i < roads.size(); ++i) {
      EXPECT_NEAR(roads[i]->LocalPosition().z, c.first_z + c.step * i, 1e-4f);
      for (FinWall* wall : WallsOf(roads[i]))
        EXPECT_FLOAT_EQ(wall->WallHealth(), static_cast<float>(c.healths[i]));
    }
    ASSERT_EQ(Pieces("FinEnd").size(), 1u);
    EXPECT_NEAR(Pieces("FinEnd")[0]->LocalPosition().z, c.first_z + c.step * c.healths.size(),
                1e-4f);
  }
}

// A length of 0 stacked every section at one place under a texture scale of -inf; a negative
// one built the road backwards. Either reads as the default, with one warning naming the key.
TEST_F(LevelEndTest, ASectionLengthTheRoadCannotBeBuiltFromReadsAsTheDefault) {
  // Zero, a negative length and one above the upper limit of 1000.
  for (const char* distance : {"0", "-5", "1e9"}) {
    SCOPED_TRACE(distance);
    TearDown();
    SetUp();
    Load({{"LevelEndWallHealths", "5,6,7"}, {"FinishWallDistance", distance}});
    std::vector<rf::Node*> roads = Pieces("FinRoad");
    ASSERT_EQ(roads.size(), 4u);
    auto* surface = roads[0]->Child(0)->GetComponent<rf::MeshRenderer>();
    EXPECT_NEAR(surface->materials[0]->TextureScale().y, -1.0f / 0.9f, 1e-5f);
    for (size_t i = 1; i < roads.size(); ++i)
      EXPECT_NEAR(roads[i]->LocalPosition().z, 14.5f + 9.0f * (i - 1), 1e-4f);
    // Counted once by key and once by the default named, so a second warning or another fallback
    // value fails. The capture restarts with each SetUp, which keeps the cases apart.
    EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Warning, "preference \"FinishWallDistance\""),
              1);
    EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Warning, "; using 9"), 1);
  }
}

TEST_F(LevelEndTest, AnEntryThatIsNoNumberIsLeftOutWithAnError) {
  Load({{"LevelEndWallHealths", "2,x1,13"}});
  // The entry section plus the two usable numbers.
  EXPECT_EQ(Pieces("FinRoad").size(), 3u);
  EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Error, "\"LevelEndWallHealths\": entry \"x1\""),
            1);
  // Blanks around a number are dropped and a negative value is kept. 2147483648 is one more than
  // an int holds, so it is left out like any other entry that cannot be read.
  EXPECT_EQ(LevelEnd::ParseWallHealths(" 7 ,8,,-2,2147483648"), (std::vector<int>{7, 8, -2}));
}

// Each section is built as the level starts: 20,000 of them held the start for 21 s and 540 MB.
TEST_F(LevelEndTest, AListLongerThanTheRoadTakesIsCutWithAnError) {
  std::string many;
  for (int i = 0; i < 20'000; ++i) many += "1,";
  EXPECT_EQ(LevelEnd::ParseWallHealths(many).size(), LevelEnd::kMaxWallSections);
  EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Error, "lists more than 256 sections"), 1);
  // 510 commas make 510 empty entries, well over the limit of 256, yet the single number behind
  // them is still read.
  EXPECT_EQ(LevelEnd::ParseWallHealths(std::string(255 * 2, ',') + "1").size(), 1u)
      << "empty entries do not count";
}

// The end counter multiplies before the armour factor is truncated: 21 x 2 x 1.5 = 63, where
// truncating first would give 31 x 2 = 62.
TEST_F(LevelEndTest, ArmourAndTheEndCounterRaiseWallHealth) {
  struct Case {
    bool armour;
    const char* end_counter;
    std::vector<float> allowed;  // plain health first, armoured second
  } cases[] = {
      {false, "1", {21}},
      {false, "2", {42}},
      {true, "1", {21, 31}},  // 21 x 1.5 = 31.5, truncated
      {true, "2", {42, 63}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.armour ? "armour" : "plain") + " x" + c.end_counter);
    TearDown();
    SetUp();
    // Eight sections of three walls give 24 draws, so both kinds can turn up on one road.
    Load({{"LevelEndWallHealths", "21,21,21,21,21,21,21,21"}, {"EndCounter", c.end_counter}},
         c.armour);
    int plain = 0, armoured = 0;
    for (rf::Node* road : Pieces("FinRoad"))
      for (FinWall* wall : WallsOf(road)) {
        // Health and the visible armour must agree, so a wall with plain health that shows armour
        // is a failure, and so is the reverse. The exact comparison works because healths are
        // whole numbers.
        const bool shown = wall->Armor->ActiveSelf();
        if (wall->WallHealth() == c.allowed[0] && !shown) {
          ++plain;
        } else if (c.allowed.size() > 1 && wall->WallHealth() == c.allowed[1] && shown) {
          ++armoured;
        } else {
          ADD_FAILURE() << "health " << wall->WallHealth() << " armour " << shown;
        }
      }
    // Needed with armour on as well: some walls have to stay plain.
    EXPECT_GT(plain, 0);
    EXPECT_EQ(armoured > 0, c.armour) << "each of the 24 walls draws its own chance";
  }
}

TEST_F(LevelEndTest, TheLabelShowsTheHealthOnTheWallsFirstFrame) {
  Load({{"LevelEndWallHealths", "14690"}});
  // Load stops after the frame that builds the road, so this is the first frame the walls
  // themselves run.
  host->RunFrames(1);
  FinWall* wall = WallsOf(Pieces("FinRoad")[1]).front();
  EXPECT_EQ(wall->WallHealthText->Text(), EX_CurrencyManager::MoneyToTextInt(14690));
  EXPECT_NEAR(wall->_blendshapeincrease, 100.0f / 14690.0f, 1e-7f);
}

TEST_F(LevelEndTest, TheFlagRisesAtTheRecordAndThenWalksWithTheRow) {
  Load();
  rf::Node* flag = end->HighScoreFlag.Get();
  ASSERT_NE(flag, nullptr);
  EXPECT_FALSE(flag->ActiveSelf()) << "no record, no flag";

  TearDown();
  SetUp();
  Load({{"HighScoreZ", "40"}});
  // Fetched again, because the old pointer belonged to the host that was torn down.
  flag = end->HighScoreFlag.Get();
  EXPECT_TRUE(flag->ActiveSelf());
  // Half a second lets the flag finish rising before its resting place is checked.
  host->RunFrames(30);
  EXPECT_NEAR(flag->Position().x, -4.75f, 1e-4f);
  EXPECT_NEAR(flag->Position().y, -3.5f, 1e-4f);
  EXPECT_NEAR(flag->Position().z, FinishZ() + 40.0f, 1e-3f);

  // Puts the row at 45, past the record of 40. From there the flag goes with the row and shifts
  // from -4.75 to -4.7 across the road.
  rf::Node* row = Player()->GetNode();
  row->GetComponent<rf::Rigidbody>()->SetPosition(
      rf::Vec3(0, row->Position().y, FinishZ() + 45.0f));
  host->RunFrames(1);
  EXPECT_NEAR(flag->Position().x, -4.7f, 1e-4f);
  // Compared with where the row is now, not with 45, since the row may have moved during the
  // frame.
  EXPECT_NEAR(flag->Position().z, row->Position().z, 1e-3f);
}

}  // namespace
}  // namespace rowfire::testing
