// Which level a scene load plays, from the stored progress and the level order.
#include "common/game_fixture.h"
#include "framework/dp_manager.h"
#include "framework/ex_level_manager.h"

namespace rowfire {
namespace {

using testing::GameTest;

// Stores progress and a level order in the preferences, loads the game scene and checks which
// level the manager chose. The preferences are written before Load() because the choice is made
// during the load. Track() then looks at the scene itself, so a test sees the level that was
// placed and not only the manager's number. Table-driven tests create a new host for each case, so
// no case plays on in the scene of the one before.
class LevelSequenceTest : public GameTest {
 protected:
  EX_LevelManager* Load() {
    LoadGame();
    return EX_LevelManager::Instance();
  }
  // Name of the track root that the level placed, "" when there is none.
  std::string Track() {
    // With position 0, rfind can match only at the start of the name, which makes this a prefix
    // test.
    for (const auto& root : scene().Roots())
      if (root->Name().rfind("Track_", 0) == 0) return root->Name();
    return "";
  }
};

TEST_F(LevelSequenceTest, ProgressPicksTheEntryOfTheDefaultOrder) {
  // The stored number is a zero-based index into the order: 8 picks the ninth entry, Track_9. From
  // 9 on, track numbers no longer follow the index, and 72 is the last of the 73 entries.
  struct Case {
    int stored;  // -1: nothing stored
    const char* track;
  } cases[] = {{-1, "Track_1"}, {0, "Track_1"},  {8, "Track_9"},
               {9, "Track_4"},  {16, "Track_8"}, {72, "Track_8"}};
  for (const Case& c : cases) {
    host = CreateGameHost({});
    if (c.stored >= 0) host->Prefs().SetInt("level", c.stored);
    EX_LevelManager* m = Load();
    EXPECT_EQ(Track(), c.track) << "stored level " << c.stored;
    EXPECT_EQ(m->levelCount, 73);
    EXPECT_EQ(m->currentLevelNumber, std::max(0, c.stored));
  }
}

TEST_F(LevelSequenceTest, PastTheEndTheChoiceIsRandomButSeeded) {
  std::vector<std::string> first, again;
  // The stored levels become 74 to 79, all beyond the last index, 72. Each seed is played twice,
  // once into each list, so the lists can be compared entry by entry.
  for (int seed : {1, 2, 3, 4, 5, 6}) {
    for (auto* out : {&first, &again}) {
      GameHostOptions options;
      options.seed = static_cast<uint64_t>(seed);
      host = CreateGameHost(options);
      host->Prefs().SetInt("level", 73 + seed);
      EX_LevelManager* m = Load();
      EXPECT_EQ(m->currentLevelNumber, 73 + seed) << "the stage label keeps counting";
      EXPECT_EQ(m->RandomChoice(), m->ChosenIndex());
      out->push_back(Track());
    }
  }
  EXPECT_EQ(first, again) << "the same seed gives the same level";
  // Sorting has to follow the comparison above, since it loses the order by seed. It is needed
  // because std::unique drops only neighbouring duplicates; what remains must hold at least two
  // different tracks.
  std::sort(first.begin(), first.end());
  EXPECT_GT(std::unique(first.begin(), first.end()) - first.begin(), 1) << "not always the same";
}

// The order "3,1" has two entries, so stored levels 0 and 1 each have one right answer. Level 2 is
// past the end and may play either of them.
TEST_F(LevelSequenceTest, StoredOrderIsUsed) {
  struct Case {
    int stored;
    std::vector<std::string> allowed;
  } cases[] = {{0, {"Track_3"}}, {1, {"Track_1"}}, {2, {"Track_3", "Track_1"}}};
  for (const Case& c : cases) {
    host = CreateGameHost({});
    host->Prefs().SetString("levels", "3,1");
    host->Prefs().SetInt("level", c.stored);
    EX_LevelManager* m = Load();
    EXPECT_EQ(m->levelCount, 2);
    EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), Track()), c.allowed.end())
        << "stored level " << c.stored << " played " << Track();
  }
}

TEST_F(LevelSequenceTest, BadEntriesLoadNoTrackAndOpenNoFile) {
  const char* orders[] = {"", "1,,2", "../scenes/game", "3a", "10", "-1", "1 ", "/etc/passwd"};
  for (const char* order : orders) {
    host = CreateGameHost({});
    // Capture begins before the load, which is when the bad entry is reported.
    rf::log::StartCapture();
    host->Prefs().SetString("levels", order);
    // In "1,,2" the bad entry is the empty one at index 1; in the other orders it is already at
    // index 0.
    host->Prefs().SetInt("level", std::string(order) == "1,,2" ? 1 : 0);
    EX_LevelManager* m = Load();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Track(), "") << "order \"" << order << "\"";
    EXPECT_GE(rf::log::CountCaptured(rf::LogLevel::Error, ""), 1) << "logged: " << order;
    host->RunFrames(3);  // and the game goes on
  }
}

TEST_F(LevelSequenceTest, NegativeStoredProgressPlaysTheFirstLevel) {
  host->Prefs().SetInt("level", -5);
  EX_LevelManager* m = Load();
  EXPECT_EQ(m->currentLevelNumber, 0);
  EXPECT_EQ(Track(), "Track_1");
  EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Warning, "\"level\" holds -5"), 1);
}

TEST_F(LevelSequenceTest, ListOperationsOnTheOneLoadedLevel) {
  EX_LevelManager* m = Load();
  EXPECT_EQ(m->LevelCount(), 1);
  // Only the chosen level is in the manager's list, so index 1 is out of range although the order
  // has 73 entries.
  EXPECT_EQ(m->LoadLevel(1), nullptr);
  EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Error, "Invalid Level Index"), 1);
  // At the end of the list the call still returns a level; it warns and leaves the index at 0.
  EXPECT_NE(m->NextLevel(), nullptr);
  EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Warning, "End Of Level Count"), 1);
  EXPECT_EQ(m->CurrentLevelIndex(), 0);
}

TEST_F(LevelSequenceTest, DesignParametersDefaultToTheManagerUnlessStored) {
  LoadGame();
  EXPECT_FLOAT_EQ(design::BaseRange(), 0.65f);
  EXPECT_FLOAT_EQ(design::GateMultiplier(), 1.3f);
  // Stored after the load and still seen, because the preference is looked up when the parameter
  // is read.
  host->Prefs().SetFloat("BaseRange", 0.9f);
  EXPECT_FLOAT_EQ(design::BaseRange(), 0.9f);
  host->Prefs().SetString("GateMaxEarn", "oops");  // a stored value of another type
  EXPECT_FLOAT_EQ(design::GateMaxEarn(), 200.0f);
}

}  // namespace
}  // namespace rowfire
