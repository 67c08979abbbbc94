// Saving data files while the game runs: a good save is reloaded with its new content; a broken
// level, template or scene keeps the running scene and names the file and the field until a good
// save follows.
#include "framework/hot_reload.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/data_dir.h"
#include "game/game_host.h"
#include "platform/core/log.h"
#include "platform/reflect/template_library.h"
#include "platform/render/material.h"

namespace rowfire {
namespace {

using namespace std::chrono_literals;
using Result = HotReload::Result;

constexpr const char* kScene = "scenes/main.json";
constexpr const char* kBox = R"({"name": "Box", "tag": "Old"})";
constexpr const char* kLevel = R"({"LevelTemplate": {"name": "Track"}})";
constexpr const char* kSceneText = R"({"nodes": [{"template": "templates/box.json"}]})";

class HotReloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rf::log::StartCapture();
    RegisterAllTypes();  // level files
    data.Write("templates/box.json", kBox);
    data.Write("levels/Level_1.json", kLevel);
    data.Write(kScene, kSceneText);
    rf::HostOptions options;
    options.scenes = {kScene};
    host = std::make_unique<rf::Host>(options);
    ASSERT_TRUE(host->LoadScene(0));
    reload = std::make_unique<HotReload>(data.path());
    ASSERT_TRUE(reload->Active());
  }
  void TearDown() override {
    reload.reset();
    host.reset();
    rf::log::StopCapture();
  }
  // Saves a file and polls as the window does: when the save arrives, then once it settled; a
  // reload is carried out as the window would.
  Result Save(const std::string& path, const std::string& text) {
    data.Write(path, text);
    const auto now = rf::FileWatch::Clock::now();
    EXPECT_EQ(reload->Poll(*host, kScene, now), Result::Nothing) << "before the writes settled";
    const Result result = reload->Poll(*host, kScene, now + 1s);
    if (result == Result::Reload) {
      EXPECT_TRUE(host->LoadScene(0));
    }
    return result;
  }
  std::string BoxTag() const {
    const rf::Node* box = host->GetScene().FindRoot("Box");
    return box ? box->Tag() : "<no box>";
  }

  rf::testing::DataDir data;
  std::unique_ptr<rf::Host> host;
  std::unique_ptr<HotReload> reload;
};

TEST_F(HotReloadTest, SavedTemplateIsReloadedWithItsNewContent) {
  // The host caches the template; the reload must still see the file as saved.
  EXPECT_EQ(Save("templates/box.json", R"({"name": "Box", "tag": "New"})"), Result::Reload);
  EXPECT_EQ(BoxTag(), "New");
  EXPECT_EQ(reload->Error(), "");
}

TEST_F(HotReloadTest, BrokenSaveKeepsTheSceneUntilAGoodSave) {
  struct Case {
    const char* file;
    const char* broken;
    const char* good;
    const char* error;  // part of the message shown
  };
  const Case cases[] = {
      {"templates/box.json", R"({"name": "Box", "tag": "New", "position": "up"})", kBox,
       "templates/box.json: /position"},
      {"levels/Level_1.json", R"({"LevelTemplate": {"name": "Track")", kLevel,
       "levels/Level_1.json: /: not valid JSON"},
      {kScene, R"({"nodes": [{"template": "templates/gone.json"}]})", kSceneText,
       "templates/gone.json"},
      // A template that no longer loads breaks the scene placing it, even if nobody saved that.
      {"templates/box.json", R"({"name": "Box", "children": 3})", kBox,
       "scenes/main.json: /nodes/0/template"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const rf::Node* running = host->GetScene().FindRoot("Box");
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(Save(c.file, c.broken), Result::Broken);
    EXPECT_NE(reload->Error().find(c.error), std::string::npos) << reload->Error();
    EXPECT_EQ(host->GetScene().FindRoot("Box"), running) << "the running scene was replaced";
    EXPECT_EQ(Save(c.file, c.good), Result::Reload);
    EXPECT_EQ(reload->Error(), "");
    EXPECT_EQ(BoxTag(), "Old");
  }
}

// The level a scene plays is read when the scene loads, so a template that loads by itself but
// no longer fits the level placing it must keep the running scene too.
TEST_F(HotReloadTest, ASavedTemplateThatBreaksTheRunningLevelKeepsTheScene) {
  constexpr const char* kPlaying = "scenes/playing.json";
  constexpr const char* kObstacle = R"({"name": "Box", "components": [{"type": "Obstacles"}]})";
  data.Write("templates/box.json", kObstacle);
  data.Write("levels/Level_1.json", R"({"LevelTemplate": {"name": "Track", "children": [
      {"template": "templates/box.json", "overrides": {"Obstacles": {"ObstacleHealth": 2}}}]}})");
  data.Write(kPlaying, R"({"nodes": [{"name": "Managers", "components": [
      {"type": "DPManager", "Levels": "1"}, {"type": "EX_LevelManager"}]}]})");
  host->Templates().Clear();
  ASSERT_TRUE(host->LoadSceneFile(kPlaying));
  ASSERT_EQ(RunningLevelFile(*host), "levels/Level_1.json");
  const rf::Node* track = host->GetScene().FindRoot("Track");
  ASSERT_NE(track, nullptr);

  data.Write("templates/box.json", kBox);  // loads, but has no Obstacles to override
  const auto now = rf::FileWatch::Clock::now();
  EXPECT_EQ(reload->Poll(*host, kPlaying, now), Result::Nothing);
  EXPECT_EQ(reload->Poll(*host, kPlaying, now + 1s), Result::Broken);
  EXPECT_NE(reload->Error().find("levels/Level_1.json: /LevelTemplate/children/0/overrides"),
            std::string::npos)
      << reload->Error();
  EXPECT_EQ(host->GetScene().FindRoot("Track"), track) << "the running scene was replaced";
}

// A template placed all over a level breaks every placement: the screen shows a few of them.
TEST_F(HotReloadTest, TheNoticeShowsTheFirstProblemsAndCountsTheRest) {
  std::string children;
  for (int i = 0; i < 10; ++i)
    children += std::string(i ? "," : "") + R"({"template": "templates/box.json", "name": "B)" +
                std::to_string(i) + R"(", "overrides": {"Obstacles": {}}})";
  const std::string level =
      R"({"LevelTemplate": {"name": "Track", "children": [)" + children + "]}}";
  EXPECT_EQ(Save("levels/Level_1.json", level), Result::Broken);  // the box has no Obstacles
  EXPECT_EQ(std::count(reload->Error().begin(), reload->Error().end(), '\n'), 9);
  EXPECT_EQ(std::count(reload->Notice().begin(), reload->Notice().end(), '\n'),
            HotReload::kNoticeLines);
  EXPECT_NE(reload->Notice().find("and 7 more problems"), std::string::npos) << reload->Notice();
}

// The scene list is not a scene: saved unchanged it is fine, and it is checked as a list.
TEST_F(HotReloadTest, TheSceneListIsCheckedAsAList) {
  EXPECT_EQ(Save("scenes/index.json", R"(["scenes/main.json"])"), Result::Checked);
  EXPECT_EQ(reload->Error(), "");
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"scenes": []})", "scenes/index.json: /: expected an array of scene files"},
      {R"(["scenes/main.json", 3])", "scenes/index.json: /1: expected a scene file path"},
      {R"(["scenes/gone.json"])", "scenes/gone.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Save("scenes/index.json", c.text), Result::Broken);
    EXPECT_NE(reload->Error().find(c.error), std::string::npos) << reload->Error();
  }
  EXPECT_EQ(Save("scenes/index.json", R"(["scenes/main.json"])"), Result::Checked);
  EXPECT_EQ(reload->Error(), "");
}

// Materials are cached like templates: a broken save is reported, and a level saved after it is
// checked against the material as saved, not as it was cached before.
TEST_F(HotReloadTest, ASavedMaterialIsCheckedAndLevelsAreCheckedAgainstIt) {
  host->Add(std::make_unique<rf::MaterialLibrary>());
  constexpr const char* kPaint = "materials/paint.json";
  constexpr const char* kGood = R"({"name": "paint", "color": "#FF0000"})";
  constexpr const char* kPainted = R"({"LevelTemplate": {"name": "Track", "children": [
      {"name": "Post", "components": [{"type": "MeshRenderer", "mesh": "capsule",
                                       "materials": ["materials/paint.json"]}]}]}})";
  data.Write(kPaint, kGood);
  EXPECT_EQ(Save("levels/Level_1.json", kPainted), Result::Reload) << reload->Error();
  EXPECT_EQ(Save(kPaint, R"({"name": "paint", "colour": "#FF0000"})"), Result::Broken);
  EXPECT_NE(reload->Error().find("materials/paint.json: /colour"), std::string::npos)
      << reload->Error();
  EXPECT_EQ(Save("levels/Level_1.json", kPainted), Result::Broken);
  EXPECT_NE(reload->Error().find("levels/Level_1.json: /LevelTemplate/children/0/components/0"),
            std::string::npos)
      << reload->Error();
  EXPECT_EQ(Save(kPaint, kGood), Result::Reload);
  EXPECT_EQ(reload->Error(), "");
}

// A file far over the node limit is one problem, and the log holds a bounded number of lines
// whatever a save holds.
TEST_F(HotReloadTest, ASaveFarOverTheNodeLimitLogsABoundedNumberOfLines) {
  std::string children;
  for (int i = 0; i < 52'000; ++i) children += i ? ",{}" : "{}";
  EXPECT_EQ(Save("templates/huge.json", R"({"children": [)" + children + "]}"), Result::Broken);
  EXPECT_EQ(std::count(reload->Error().begin(), reload->Error().end(), '\n'), 0)
      << "one problem, not one per node past the limit";
  EXPECT_NE(reload->Error().find("more than 50000 nodes in one file"), std::string::npos);

  // 200 broken placements: the log lists the first ones and counts the rest.
  std::string placements;
  for (int i = 0; i < 200; ++i)
    placements += std::string(i ? "," : "") + R"({"template": "templates/box.json", "name": "B)" +
                  std::to_string(i) + R"(", "overrides": {"Obstacles": {}}})";
  EXPECT_EQ(Save("levels/Level_1.json",
                 R"({"LevelTemplate": {"name": "Track", "children": [)" + placements + "]}}"),
            Result::Broken);
  const rf::LogLine& logged = rf::log::Captured().back();
  EXPECT_LE(std::count(logged.text.begin(), logged.text.end(), '\n'), 51);
  EXPECT_NE(logged.text.find("and 150 more problems"), std::string::npos) << logged.text;
}

TEST_F(HotReloadTest, FilesOtherThanDataAreIgnored) {
  data.Write("templates/.box.json.swp", "not json");
  data.Write("textures/road.png", "png");
  const auto now = rf::FileWatch::Clock::now();
  EXPECT_EQ(reload->Poll(*host, kScene, now), Result::Nothing);
  EXPECT_EQ(reload->Poll(*host, kScene, now + 1s), Result::Nothing);
}

}  // namespace
}  // namespace rowfire
