#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>

#include "common/temp_dir.h"
#include "platform/core/log.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

// A second connection to the file, as another process or a player with an SQLite shell has.
class RawDb {
 public:
  explicit RawDb(const fs::path& path) {
    sqlite3* raw = nullptr;
    sqlite3_open(path.c_str(), &raw);
    db_.reset(raw);
  }
  int Exec(const std::string& sql) {
    return sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr);
  }
  std::string Text(const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, &sqlite3_finalize);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW) return "<no row>";
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    return text ? text : "<null>";
  }

 private:
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db_{nullptr, &sqlite3_close};
};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string NoiseBytes(size_t size) {
  std::mt19937 rng(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  return bytes;
}

// Equal values, with floats compared bit for bit (so -0 and 0 differ).
bool SameValue(const PrefEntry& a, const PrefEntry& b) {
  if (a.key != b.key || a.value.index() != b.value.index()) return false;
  if (const float* f = std::get_if<float>(&a.value)) {
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b.value));
  }
  return a.value == b.value;
}

int Errors() {
  return log::CountCaptured(LogLevel::Error, "");
}

class PrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { log::StartCapture(); }
  void TearDown() override { log::StopCapture(); }

  std::unique_ptr<PrefsStore> Reopen() { return PrefsStore::Open(file_); }
  // The one "prefs.db.corrupt-*" file in the folder, if any.
  std::optional<fs::path> Aside() const {
    std::optional<fs::path> found;
    for (const auto& item : fs::directory_iterator(file_.parent_path())) {
      const std::string name = item.path().filename().string();
      if (name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal") &&
          !name.ends_with("-shm")) {
        found = item.path();
      }
    }
    return found;
  }

  testing::TempDir dir_;
  // Nested, so every test also covers creating the missing folders.
  fs::path file_ = dir_ / "data/rowfire/prefs.db";
};

TEST_F(PrefsStoreTest, ValuesOfEveryTypeSurviveReopeningExactly) {
  const std::vector<PrefEntry> values = {
      {"", 7},
      {"float.denormal", std::numeric_limits<float>::denorm_min()},
      {"float.infinite", -std::numeric_limits<float>::infinity()},
      {"float.max", FLT_MAX},
      {"float.negative_zero", -0.0f},
      {"float.tenth", 0.1f},
      {"float.whole", 3.0f},
      {"int.max", INT_MAX},
      {"int.min", INT_MIN},
      {"int.zero", 0},
      {"string.empty", std::string()},
      {"string.long", std::string(100000, 'x')},
      {"string.nul", std::string("a\0b", 3)},
      {"string.utf8", std::string("M\xC3\xBCnze \xE2\x9C\x93")},
  };
  {
    auto store = Reopen();
    ASSERT_EQ(store->Path(), file_);
    for (const PrefEntry& entry : values) {
      if (auto* i = std::get_if<int>(&entry.value)) store->SetInt(entry.key, *i);
      if (auto* f = std::get_if<float>(&entry.value)) store->SetFloat(entry.key, *f);
      if (auto* s = std::get_if<std::string>(&entry.value)) store->SetString(entry.key, *s);
    }
  }
  auto store = Reopen();
  const std::vector<PrefEntry> listed = store->List();
  ASSERT_EQ(listed.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_TRUE(SameValue(listed[i], values[i])) << "key '" << values[i].key << "'";
  }
  EXPECT_EQ(RawDb(file_).Text("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(Errors(), 0);
}

TEST_F(PrefsStoreTest, ReadingWithAnotherTypeReturnsTheDefault) {
  {
    auto store = Reopen();
    store->SetInt("int", 5);
    store->SetFloat("float", 2.5f);
    store->SetString("string", "s");
    store->SetInt("retyped", 1);
    store->SetString("retyped", "now text");
  }
  struct Case {
    const char* key;
    int as_int;
    float as_float;
    std::string as_string;
  };
  const Case cases[] = {
      {"int", 5, -1.5f, "fallback"},      {"float", -1, 2.5f, "fallback"},
      {"string", -1, -1.5f, "s"},         {"retyped", -1, -1.5f, "now text"},
      {"missing", -1, -1.5f, "fallback"},
  };
  auto store = Reopen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store->GetInt(c.key, -1), c.as_int);
    EXPECT_EQ(store->GetFloat(c.key, -1.5f), c.as_float);
    EXPECT_EQ(store->GetString(c.key, "fallback"), c.as_string);
  }
}

TEST_F(PrefsStoreTest, NanIsRefusedAndTheKeyKeepsItsValue) {
  auto store = Reopen();
  store->SetFloat("speed", 1.5f);
  store->SetFloat("speed", std::nanf(""));
  EXPECT_EQ(store->GetFloat("speed"), 1.5f);
  EXPECT_EQ(log::CountCaptured(LogLevel::Error, "'speed'"), 1);
  EXPECT_EQ(Reopen()->GetFloat("speed"), 1.5f);
}

TEST_F(PrefsStoreTest, DeleteAllRemovesEveryKeyOnDisk) {
  {
    auto store = Reopen();
    store->SetInt("level", 4);
    store->SetFloat("Currency", 120.0f);
    store->SetString("levels", "1,2,3");
    store->DeleteAll();
    EXPECT_TRUE(store->List().empty());
  }
  auto store = Reopen();
  EXPECT_TRUE(store->List().empty());
  EXPECT_EQ(store->GetInt("level", 1), 1);
  EXPECT_EQ(store->GetFloat("Currency", 0.0f), 0.0f);
  EXPECT_EQ(Errors(), 0);
}

// Files that are not ours to read: each is moved aside whole and the store starts a fresh one.
TEST_F(PrefsStoreTest, CorruptOrForeignFileIsMovedAsideAndReplaced) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool with_journal_files;
  };
  const auto foreign = [](const char* sql) {
    return [sql](const fs::path& path) { ASSERT_EQ(RawDb(path).Exec(sql), SQLITE_OK); };
  };
  const Case cases[] = {
      {"text", [](const fs::path& p) { WriteBytes(p, "these are not the prefs you want\n"); },
       false},
      {"noise with journal files", [](const fs::path& p) { WriteBytes(p, NoiseBytes(8192)); },
       true},
      {"damaged page",
       [](const fs::path& p) {
         ASSERT_EQ(RawDb(p).Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, "
                                 "value); WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                 "FROM n WHERE x < 2000) INSERT INTO prefs SELECT 'key' || x, 1, "
                                 "x FROM n;"),
                   SQLITE_OK);
         std::string bytes = ReadBytes(p);
         ASSERT_GT(bytes.size(), 24000u);
         bytes.replace(20000, 3000, NoiseBytes(3000));
         WriteBytes(p, bytes);
       },
       true},
      {"other columns", foreign("CREATE TABLE prefs(k TEXT PRIMARY KEY, v)"), false},
      {"no primary key", foreign("CREATE TABLE prefs(key TEXT, type INTEGER, value)"), false},
      {"extra column", foreign("CREATE TABLE Prefs(key TEXT PRIMARY KEY, type, value, x)"), false},
      {"view", foreign("CREATE VIEW prefs AS SELECT 'a' AS key, 1 AS type, 1 AS value"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    file_ = dir / "prefs.db";
    c.make(file_);
    if (c.with_journal_files) {
      WriteBytes(file_.string() + "-wal", "old wal");
      WriteBytes(file_.string() + "-shm", "old shm");
    }
    const std::string original = ReadBytes(file_);
    log::StartCapture();
    {
      auto store = Reopen();
      const std::optional<fs::path> aside = Aside();
      ASSERT_TRUE(aside);
      EXPECT_TRUE(ReadBytes(*aside) == original) << "moved aside byte for byte";
      EXPECT_EQ(log::CountCaptured(LogLevel::Error, file_.string() + "'"), 1);
      EXPECT_EQ(log::CountCaptured(LogLevel::Error, aside->string()), 1);
      if (c.with_journal_files) {
        EXPECT_EQ(ReadBytes(aside->string() + "-wal"), "old wal");
        EXPECT_TRUE(fs::exists(aside->string() + "-shm"));  // an index SQLite may rebuild
        EXPECT_NE(ReadBytes(file_.string() + "-wal"), "old wal") << "stray journal left behind";
      }
      EXPECT_EQ(store->Path(), file_);
      EXPECT_TRUE(store->List().empty());
      store->SetInt("level", 3);
    }
    EXPECT_EQ(Reopen()->GetInt("level"), 3);
    EXPECT_EQ(Errors(), 1);
  }
}

TEST_F(PrefsStoreTest, HandEditedRowsOfTheWrongTypeAreSkipped) {
  struct Case {
    const char* key;
    const char* type;
    const char* value;
  };
  const Case bad[] = {
      {"int_as_real", "1", "2.5"},     {"int_too_big", "1", "3000000000"},
      {"float_as_int", "2", "3"},      {"float_as_text", "2", "'3.5'"},
      {"float_too_big", "2", "1e300"}, {"string_as_int", "3", "5"},
      {"string_null", "3", "NULL"},    {"string_as_blob", "3", "x'00ff'"},
      {"unknown_type", "9", "1"},      {"type_as_text", "'int'", "1"},
  };
  fs::create_directories(file_.parent_path());
  RawDb raw(file_);
  ASSERT_EQ(raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
                     "CREATE TABLE notes(text);"
                     "INSERT INTO prefs VALUES('good', 1, 7);"),
            SQLITE_OK);
  for (const Case& c : bad) {
    ASSERT_EQ(raw.Exec(std::string("INSERT INTO prefs VALUES('") + c.key + "', " + c.type + ", " +
                       c.value + ")"),
              SQLITE_OK)
        << c.key;
  }
  auto store = Reopen();
  EXPECT_EQ(store->GetInt("good"), 7);
  for (const Case& c : bad) {
    EXPECT_FALSE(store->Has(c.key)) << c.key;
    EXPECT_EQ(log::CountCaptured(LogLevel::Warning, std::string("'") + c.key + "'"), 1) << c.key;
  }
  EXPECT_EQ(store->List().size(), 1u);
  EXPECT_FALSE(Aside()) << "a file with readable rows and an extra table is ours";
  EXPECT_EQ(Errors(), 0);

  store->SetFloat("int_as_real", 1.0f);
  store.reset();
  EXPECT_EQ(Reopen()->GetFloat("int_as_real"), 1.0f);
  EXPECT_EQ(log::CountCaptured(LogLevel::Warning, "'int_as_real'"), 1);
}

// A file another process holds in a write transaction: the store waits about a second, then
// goes on in memory and never writes to it.
TEST_F(PrefsStoreTest, LockedFileGoesOnInMemory) {
  struct Case {
    const char* name;
    bool wal;  // a file the store made; otherwise one with a rollback journal that blocks reads
  };
  for (const Case c : {Case{"wal journal", true}, Case{"rollback journal", false}}) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    file_ = dir / "prefs.db";
    if (c.wal) {
      Reopen()->SetInt("kept", 1);
    } else {
      ASSERT_EQ(RawDb(file_).Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT "
                                  "NULL, value); INSERT INTO prefs VALUES('kept', 1, 1);"),
                SQLITE_OK);
    }
    log::StartCapture();
    {
      RawDb other(file_);
      ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
      auto store = Reopen();
      EXPECT_EQ(log::CountCaptured(LogLevel::Error, file_.string() + "' (it is locked"), 1);
      EXPECT_TRUE(store->Path().empty());
      EXPECT_EQ(store->GetInt("kept", -1), c.wal ? 1 : -1) << "what could be read is kept";
      store->SetInt("new", 2);
      EXPECT_EQ(store->GetInt("new"), 2);
      ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
    }
    auto store = Reopen();
    EXPECT_EQ(store->GetInt("kept"), 1);
    EXPECT_FALSE(store->Has("new"));
  }
}

// Writes made while another process holds the lock reach the file once it is free: with the next
// write, or when the store closes.
TEST_F(PrefsStoreTest, FailedWritesAreKeptAndSavedLater) {
  for (const bool write_after : {true, false}) {
    SCOPED_TRACE(write_after ? "next write" : "closing the store");
    testing::TempDir dir;
    file_ = dir / "prefs.db";
    log::StartCapture();
    auto store = Reopen();
    store->SetInt("before", 1);
    {
      RawDb other(file_);
      ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
      store->SetInt("during", 2);
      store->SetFloat("Currency", 9.5f);
      EXPECT_EQ(store->GetInt("during"), 2);
      EXPECT_EQ(log::CountCaptured(LogLevel::Error, file_.string()), 1) << "one error per outage";
      ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
    }
    if (write_after) {
      store->SetInt("after", 3);
      EXPECT_EQ(log::CountCaptured(LogLevel::Info, "written again"), 1);
    }
    store.reset();
    store = Reopen();
    EXPECT_EQ(store->GetInt("before"), 1);
    EXPECT_EQ(store->GetInt("during"), 2);
    EXPECT_EQ(store->GetFloat("Currency"), 9.5f);
    EXPECT_EQ(store->GetInt("after", -1), write_after ? 3 : -1);
    EXPECT_EQ(Errors(), 1);
  }
}

TEST_F(PrefsStoreTest, UnusablePathGoesOnInMemory) {
  struct Case {
    const char* name;
    const char* blocker;  // made before opening, in the way of the file
    bool blocker_is_folder;
    const char* file;
  };
  const Case cases[] = {
      {"the file is a folder", "prefs.db", true, "prefs.db"},
      {"the folder is a file", "rowfire", false, "rowfire/prefs.db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    if (c.blocker_is_folder) {
      fs::create_directory(dir / c.blocker);
    } else {
      WriteBytes(dir / c.blocker, "x");
    }
    file_ = dir / c.file;
    log::StartCapture();
    auto store = Reopen();
    EXPECT_EQ(log::CountCaptured(LogLevel::Error, file_.string()), 1);
    EXPECT_TRUE(store->Path().empty());
    store->SetString("name", "kept");
    EXPECT_EQ(store->GetString("name"), "kept");
    EXPECT_EQ(Errors(), 1);
  }
}

TEST_F(PrefsStoreTest, InMemoryStoreTouchesNoFile) {
  auto store = PrefsStore::OpenInMemory();
  store->SetInt("level", 2);
  EXPECT_EQ(store->GetInt("level"), 2);
  EXPECT_TRUE(store->Path().empty());
  EXPECT_FALSE(fs::exists(file_.parent_path()));
}

// Restores the two variables DefaultPath reads.
class DefaultPathTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Restore("XDG_DATA_HOME", xdg_);
    Restore("HOME", home_);
  }
  static std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  std::optional<std::string> xdg_ = Get("XDG_DATA_HOME");
  std::optional<std::string> home_ = Get("HOME");
};

TEST_F(DefaultPathTest, HonoursXdgDataHomeThenHome) {
  struct Case {
    std::optional<std::string> xdg;
    const char* expected;
  };
  const Case cases[] = {
      {"/xdg/data", "/xdg/data/rowfire/prefs.db"},
      {std::nullopt, "/home/player/.local/share/rowfire/prefs.db"},
      {"", "/home/player/.local/share/rowfire/prefs.db"},
      {"relative/data", "/home/player/.local/share/rowfire/prefs.db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("<unset>"));
    Restore("XDG_DATA_HOME", c.xdg);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(PrefsStore::DefaultPath(), fs::path(c.expected));
  }
}

}  // namespace
}  // namespace rf
