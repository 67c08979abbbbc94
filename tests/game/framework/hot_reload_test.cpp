// Saving data files while the game runs: a good save is reloaded with its new content; a broken
// level, template or scene keeps the running scene and names the file and the field until a good
// save follows.
#include "framework/game_host.h"
#include "framework/hot_reload.h"

#include <gtest/gtest.h>

#include "common/data_dir.h"
#include "platform/core/log.h"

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
    EXPECT_EQ(reload->Poll(*host, kScene, now), Result::kNothing) << "before the writes settled";
    const Result result = reload->Poll(*host, kScene, now + 1s);
    if (result == Result::kReload) {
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
  EXPECT_EQ(Save("templates/box.json", R"({"name": "Box", "tag": "New"})"), Result::kReload);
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
       "scenes/main.json: /children/0/template"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const rf::Node* running = host->GetScene().FindRoot("Box");
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(Save(c.file, c.broken), Result::kBroken);
    EXPECT_NE(reload->Error().find(c.error), std::string::npos) << reload->Error();
    EXPECT_EQ(host->GetScene().FindRoot("Box"), running) << "the running scene was replaced";
    EXPECT_EQ(Save(c.file, c.good), Result::kReload);
    EXPECT_EQ(reload->Error(), "");
    EXPECT_EQ(BoxTag(), "Old");
  }
}

TEST_F(HotReloadTest, FilesOtherThanDataAreIgnored) {
  data.Write("templates/.box.json.swp", "not json");
  data.Write("textures/road.png", "png");
  const auto now = rf::FileWatch::Clock::now();
  EXPECT_EQ(reload->Poll(*host, kScene, now), Result::kNothing);
  EXPECT_EQ(reload->Poll(*host, kScene, now + 1s), Result::kNothing);
}

}  // namespace
}  // namespace rowfire
