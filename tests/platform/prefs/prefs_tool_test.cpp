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

// Every value the game would refuse to read, or whose list it would read with an entry left out,
// is refused before it reaches the store, with what the key takes; usable ones are stored.
TEST(PrefsToolTest, SetRefusesWhatTheGameCannotUse) {
  struct Case {
    const char* key;
    const char* value;
    const char* reason;  // empty: stored
  };
  const Case cases[] = {
      {"WeaponLevel", "-1", "takes a whole number of at least 0"},
      {"EndCounter", "0", "takes a whole number of at least 1"},
      {"EndCounter", "-4", "below 1"},
      {"FinishWallDistance", "0", "outside 0.1..1000"},
      {"FinishWallDistance", "-9", "outside 0.1..1000"},
      {"FinishWallDistance", "3.4e38", "outside 0.1..1000"},
      {"FinishWallDistance", "-3.4e38", "outside 0.1..1000"},
      {"BaseRate", "0", "not above 0"},
      {"BaseRange", "-0.5", "not above 0"},
      {"BaseDamage", "3.4e38", "outside 0..2147483648"},
      {"BaseDamage", "-3.4e38", "not above 0"},
      {"BaseRate", "1e39", "takes a finite number"},
      {"Currency", "inf", "takes a finite number"},
      {"level", "-1", "below 0"},
      {"IncDamageLevel", "-5", "outside 0..1000000"},
      {"levels", "abc", "has entry 1 (\"abc\"), which is not a level number"},
      {"levels", "''", "has entry 1 (\"\"), which is not a level number"},
      {"levels", "'1;2'", "has entry 1 (\"1;2\")"},
      {"levels", "1,2,x", "has entry 3 (\"x\"), which is not a level number"},
      {"levels", "'1, 2'", "has entry 2 (\" 2\")"},
      {"LevelEndWallHealths", "2,-13,21",
       "has entry 2 (\"-13\"), which is not a whole number of at least 0"},
      {"LevelEndWallHealths", "2,1.5", "has entry 2 (\"1.5\")"},
      {"LevelEndWallHealths", "' , '", "lists no wall health"},
      // What the game reads as stored.
      {"Currency", "-50", ""},
      {"FinishWallDistance", "9", ""},
      {"BaseDamage", "2147483648", ""},
      {"EndCounter", "3", ""},
      {"levels", "3,1,10", ""},
      {"LevelEndWallHealths", "'2, 13,,0'", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    testing::TempDir home;
    const ToolRun set = RunTool(home.path(), std::string("set ") + c.key + " " + c.value);
    const ToolRun get = RunTool(home.path(), std::string("get ") + c.key);
    if (*c.reason == '\0') {
      EXPECT_EQ(set.exit_code, 0) << set.err;
      EXPECT_EQ(get.exit_code, 0) << get.err;
      continue;
    }
    EXPECT_EQ(set.exit_code, 2);
    EXPECT_NE(set.err.find(std::string("\"") + c.key + "\" takes"), std::string::npos) << set.err;
    EXPECT_NE(set.err.find(c.reason), std::string::npos) << set.err;
    EXPECT_EQ(get.exit_code, 1) << "nothing was stored";
  }
}

TEST(PrefsToolTest, AnUnknownKeyIsAnsweredWithTheKnownOnes) {
  testing::TempDir home;
  const ToolRun run = RunTool(home.path(), "set foo bar");
  EXPECT_EQ(run.exit_code, 2);
  for (const char* named : {"unknown key \"foo\"", "BaseDamage", "Currency", "level,", "levels",
                            "WeaponLevel", "Inc<ID>Level", "Inc<ID>Cost", "FireRate"})
    EXPECT_NE(run.err.find(named), std::string::npos) << named << " in: " << run.err;
}

// A float prints at its shortest form that reads back as the same float.
TEST(PrefsToolTest, GetPrintsFloatsInFull) {
  const std::pair<const char*, const char*> cases[] = {
      {"1234567.5", "1234567.5"}, {"0.1", "0.1"},   {"16777216", "16777216"}, {"-50", "-50"},
      {"3e38", "3e+38"},          {"1e-7", "1e-07"}};
  for (const auto& [value, printed] : cases) {
    testing::TempDir home;
    ASSERT_EQ(RunTool(home.path(), std::string("set Currency ") + value).exit_code, 0);
    const ToolRun run = RunTool(home.path(), "get Currency");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, std::string(printed) + "\n");
    EXPECT_EQ(std::stof(run.out), std::stof(value)) << "reads back as the same float";
  }
}

// A text or a key edited into the store with tabs and line breaks prints as one row of its own.
TEST(PrefsToolTest, ListCannotBeForgedByWhatTheStoreHolds) {
  testing::TempDir home;
  {
    auto store = PrefsStore::Open(home / "rowfire/prefs.db");
    store->SetString("levels", "1,2\nlevel\tint\t99");
    store->SetString("odd\tkey\r", "back\\slash\x01");
    store->SetInt("level", 3);
  }
  const ToolRun run = RunTool(home.path(), "list");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "level\tint\t3\n"
            "levels\tstring\t1,2\\nlevel\\tint\\t99\n"
            "odd\\tkey\\r\tstring\tback\\\\slash\\x01\n");
}

// An empty list or a missing key would look like a fresh store: a store that cannot be read says
// so and fails.
TEST(PrefsToolTest, ListAndGetFailOnAStoreThatCannotBeRead) {
  testing::TempDir home;
  fs::create_directories(home / "rowfire/prefs.db");  // a folder where the file should be
  for (const char* args : {"list", "get level"}) {
    const ToolRun run = RunTool(home.path(), args);
    EXPECT_EQ(run.exit_code, 1) << args;
    EXPECT_NE(run.err.find("cannot read the store"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("it is a folder"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << args;
  }
}

}  // namespace
}  // namespace rf
