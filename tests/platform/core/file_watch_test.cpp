// The data folder watcher: a burst of writes is one report once it settles, files in folders
// made after the start are seen, and an idle folder reports nothing.
#include "platform/core/file_watch.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/temp_dir.h"

namespace rf {
namespace {

using namespace std::chrono_literals;
using Clock = FileWatch::Clock;

void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

TEST(FileWatch, ReportsEachChangedFileOnceAfterWritesSettle) {
  testing::TempDir dir;
  Write(dir / "levels/Level_1.json", "{}");
  FileWatch watch(dir.path(), 200ms);
  ASSERT_TRUE(watch.Active());
  const auto start = Clock::now();
  EXPECT_TRUE(watch.Poll(start).empty()) << "nothing saved yet";

  for (int i = 0; i < 3; ++i)
    Write(dir / "levels/Level_1.json", "{\"n\": " + std::to_string(i) + "}");
  Write(dir / "templates/gates/new.json", "{}");  // a folder made after the watch began
  Write(dir / "templates/gates/later.json", "{}");
  EXPECT_TRUE(watch.Poll(start).empty()) << "reported while writes still arrive";
  EXPECT_TRUE(watch.Poll(start + 150ms).empty()) << "reported before the settle time";
  const std::vector<std::string> expected = {"levels/Level_1.json", "templates/gates/later.json",
                                             "templates/gates/new.json"};
  EXPECT_EQ(watch.Poll(start + 250ms), expected);
  EXPECT_TRUE(watch.Poll(start + 10s).empty()) << "a change is reported once";

  // A save by rename over the old file, as many editors do.
  Write(dir / "levels/.Level_1.json.swp", "{}");
  std::filesystem::rename(dir / "levels/.Level_1.json.swp", dir / "levels/Level_1.json");
  const auto later = Clock::now();
  EXPECT_TRUE(watch.Poll(later).empty());
  const std::vector<std::string> renamed = {"levels/.Level_1.json.swp", "levels/Level_1.json"};
  EXPECT_EQ(watch.Poll(later + 1s), renamed);
}

#endif

TEST(FileWatch, MissingFolderWatchesNothing) {
  testing::TempDir dir;
  FileWatch watch(dir / "missing", 0ms);
  EXPECT_FALSE(watch.Active());
  EXPECT_TRUE(watch.Poll(Clock::now() + 1s).empty());
}

}  // namespace
}  // namespace rf
