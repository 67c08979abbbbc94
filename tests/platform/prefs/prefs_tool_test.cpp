// `rowfire prefs set` and `reset` run as the real executable: the exit code and message must say
// whether the value reached the file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>

#include "common/run_tool.h"
#include "common/temp_dir.h"
#include "platform/prefs/prefs_store.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

using testing::ToolRun;

// Runs `rowfire prefs ARGS` with its store in `data_home`.
ToolRun RunTool(const fs::path& data_home, const std::string& args) {
  return testing::RunTool(ROWFIRE_EXE, "prefs " + args,
                          "XDG_DATA_HOME='" + data_home.string() + "'");
}

// Holds the file's write lock, as a running game or another tool does.
class Locker {
 public:
  explicit Locker(const fs::path& path) {
    sqlite3_open(path.c_str(), &db_);
    locked_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~Locker() {
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  bool locked() const { return locked_; }

 private:
  sqlite3* db_ = nullptr;
  bool locked_ = false;
};

TEST(PrefsToolTest, SetAndResetFailWithTheReasonWhenNothingIsStored) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> make;  // puts something at the store's path
    const char* reason;
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "a folder"},
      {"a link to /dev/null", [](const fs::path& f) { fs::create_symlink("/dev/null", f); },
       "a character device"},
      {"a FIFO", [](const fs::path& f) { mkfifo(f.c_str(), 0600); }, "a FIFO"},
  };
  for (const Case& c : cases) {
    for (const char* args : {"set level 3", "reset"}) {
      SCOPED_TRACE(std::string(c.name) + ": " + args);
      testing::TempDir home;
      fs::create_directories(home / "rowfire");
      c.make(home / "rowfire/prefs.db");
      const ToolRun run = RunTool(home.path(), args);
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_NE(run.err.find("was not stored: it is " + std::string(c.reason)), std::string::npos)
          << run.err;
    }
  }
}

// A set refused because another process holds the lock must not land later either, when the
// tool's store closes.
TEST(PrefsToolTest, LockedStoreRefusesTheSetForGood) {
  testing::TempDir home;
  ASSERT_EQ(RunTool(home.path(), "set level 3").exit_code, 0);
  const fs::path file = home / "rowfire/prefs.db";
  {
    Locker other(file);
    ASSERT_TRUE(other.locked());
    const ToolRun run = RunTool(home.path(), "set level 7");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("\"level\" was not stored: it is locked"), std::string::npos) << run.err;
  }
  EXPECT_EQ(PrefsStore::Open(file)->GetInt("level"), 3);
}

// A table of our name with an integer key cannot hold a single key: it is moved aside like any
// other foreign file and the value lands in a fresh one.
TEST(PrefsToolTest, TableOfTheWrongKeyTypeIsMovedAside) {
  testing::TempDir home;
  const fs::path file = home / "rowfire/prefs.db";
  fs::create_directories(file.parent_path());
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(key INTEGER PRIMARY KEY, type INTEGER, value)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const ToolRun run = RunTool(home.path(), "set level 3");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("moved it aside"), std::string::npos) << run.err;
  EXPECT_EQ(PrefsStore::Open(file)->GetInt("level"), 3);
}

}  // namespace
}  // namespace rf
