/*
 * Checks a typed key and value store kept in an SQLite file: what survives closing, and what
 * happens when the file is damaged, locked, full, read-only or not a file at all. Most tests write
 * through one store, close it by leaving its scope or by reset, and open the same path again to
 * see what reached the disk. A second, raw SQLite connection plays another process that plants
 * rows or holds a lock. Log capture is shared state: messages are counted from the latest
 * StartCapture, so loops that count them start a new capture per case. Retries are driven by
 * passing times to PollAt instead of sleeping.
 */
#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

#include "common/small_disk.h"
#include "common/temp_dir.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_file.h"

namespace rf {
namespace {

namespace fs = std::filesystem;
using PrefValue = decltype(PrefEntry::value);

// A second connection to the file, as another process or a player with an SQLite shell has.
class RawDb {
 public:
  // SQLite creates a missing file but not a missing folder, so the folder must be there first. The
  // handle is kept without looking at the result, because SQLite normally gives one back even when
  // opening fails, and it has to be closed all the same.
  explicit RawDb(const fs::path& path) {
    sqlite3* raw = nullptr;
    sqlite3_open(path.c_str(), &raw);
    db_.reset(raw);
  }
  // Runs several statements separated by semicolons and stops at the first that fails, whose code
  // it returns.
  int Exec(const std::string& sql) {
    return sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr);
  }
  // Gives the first column of the first row as text. SQL that does not compile leaves a null
  // statement, which SQLite refuses to step, so that too ends as "<no row>".
  std::string Text(const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, &sqlite3_finalize);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW) return "<no row>";
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    // The text belongs to the statement, so it is copied into the returned string before stmt is
    // finalized.
    return text ? text : "<null>";
  }

 private:
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db_{nullptr, &sqlite3_close};
};

// A file that cannot be opened reads as an empty string, so a caller that must tell missing from
// empty has to check for itself.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole content. The temporary stream closes at the end of the statement, so the
// bytes can be read back as soon as this returns.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The seed is fixed, so a given size yields the same bytes in each run.
std::string NoiseBytes(size_t size) {
  std::mt19937 rng(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  return bytes;
}

// Equal values, with floats compared bit for bit (so -0 and 0 differ).
bool SameValue(const PrefEntry& a, const PrefEntry& b) {
  // The index says which type is held: an int 3 and a float 3 differ here. The check also makes
  // the std::get on b below valid, since both then hold a float.
  if (a.key != b.key || a.value.index() != b.value.index()) return false;
  if (const float* f = std::get_if<float>(&a.value)) {
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b.value));
  }
  return a.value == b.value;
}

// These three overloads let std::visit choose the setter that fits the value held. The result is
// dropped, so callers that care whether the write reached the disk must call the store itself.
void Set(PrefsStore& store, const std::string& key, int v) {
  store.SetInt(key, v);
}
void Set(PrefsStore& store, const std::string& key, float v) {
  store.SetFloat(key, v);
}
void Set(PrefsStore& store, const std::string& key, const std::string& v) {
  store.SetString(key, v);
}

int Errors() {
  return log::CountCaptured(LogLevel::Error, "");
}

class PrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { log::StartCapture(); }
  void TearDown() override { log::StopCapture(); }

  // Does not close a store the test still holds. To see what a closed store left behind, end its
  // scope or reset it first; otherwise two stores have the file open.
  std::unique_ptr<PrefsStore> Reopen() { return PrefsStore::Open(file_); }
  // The one "prefs.db.corrupt-*" file in the folder, if any.
  std::optional<fs::path> Aside() const {
    std::optional<fs::path> found;
    for (const auto& item : fs::directory_iterator(file_.parent_path())) {
      const std::string name = item.path().filename().string();
      // The journal files moved along with a database carry the same prefix, so they are told
      // apart by their endings. The folder must exist, or the iterator throws.
      if (name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal") &&
          !name.ends_with("-shm")) {
        found = item.path();
      }
    }
    return found;
  }

  // Declared before file_, whose initializer uses it.
  testing::TempDir dir_;
  // Nested, so every test also covers creating the missing folders.
  fs::path file_ = dir_ / "data/rowfire/prefs.db";
};

TEST_F(PrefsStoreTest, ValuesOfEveryTypeSurviveReopeningExactly) {
  // Listed in key order, because the loop at the end compares entry i with entry i of List. The
  // string with a NUL is built with its length, 3, since it would otherwise end after the first
  // letter.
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
      // get_if gives null for the types not held, so one of these three lines runs for each entry.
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
  // WAL mode is recorded in the database file, so a separate connection reports what the store has
  // set.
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
  // The defaults, -1, -1.5 and "fallback", differ from the stored values, so a converted value
  // cannot pass for a default: the int 5 read as a float must give -1.5, not 5.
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
  // The message must name the key. The check after it opens a second store while the first is
  // alive, which shows that the file, and not just memory, still holds 1.5.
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
  // The default differs from the deleted 4, so a value left on disk would show.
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
  // Turns an SQL text into a function that builds such a file. An ASSERT inside it ends that
  // function and marks the test as failed, but does not stop the test body.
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
         // A proper prefs table with 2000 rows, big enough to be damaged in the middle.
         // Overwriting 3000 bytes from offset 20000 leaves the size and the start of the file,
         // with SQLite's header, as they were, so the damage lies further in. The size check above
         // 24000 keeps the replaced range inside the file.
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
      // Every text key is refused by an integer primary key, so no write could ever land.
      {"integer key",
       foreign("CREATE TABLE prefs(key INTEGER PRIMARY KEY, type INTEGER NOT NULL, value)"), false},
      // A REAL value column turns every stored int into a float that no longer matches its type.
      {"typed value", foreign("CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value REAL)"),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    // A folder of its own for each case, so Aside cannot find the file moved by the case before.
    file_ = dir / "prefs.db";
    c.make(file_);
    // Written after make has returned and its connection is closed, so that connection can neither
    // use nor remove them.
    if (c.with_journal_files) {
      WriteBytes(file_.string() + "-wal", "old wal");
      WriteBytes(file_.string() + "-shm", "old shm");
    }
    // Has to be read before the store opens, because opening puts a new file at this path.
    const std::string original = ReadBytes(file_);
    log::StartCapture();
    {
      auto store = Reopen();
      const std::optional<fs::path> aside = Aside();
      ASSERT_TRUE(aside);
      EXPECT_TRUE(ReadBytes(*aside) == original) << "moved aside byte for byte";
      // Exactly one error is counted at the end of the case, so these two checks together ask for
      // a single message that names both the old path and the new one.
      EXPECT_EQ(log::CountCaptured(LogLevel::Error, file_.string() + "'"), 1);
      EXPECT_EQ(log::CountCaptured(LogLevel::Error, aside->string()), 1);
      if (c.with_journal_files) {
        EXPECT_EQ(ReadBytes(aside->string() + "-wal"), "old wal");
        EXPECT_TRUE(fs::exists(aside->string() + "-shm"));  // an index SQLite may rebuild
        // The new store may have a journal of its own or none; a missing one reads as empty and
        // passes as well.
        EXPECT_NE(ReadBytes(file_.string() + "-wal"), "old wal") << "stray journal left behind";
      }
      EXPECT_EQ(store->Path(), file_);
      EXPECT_TRUE(store->List().empty());
      store->SetInt("level", 3);
    }
    // The replacement must be a file the store accepts: this second opening finds the value and
    // adds no error to the one already logged.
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
  // Type and value are SQL literals, pasted in as they stand. The value column has no declared
  // type, so SQLite keeps what it is given, and 'int' stays text in the INTEGER column because it
  // does not look like a number.
  const Case bad[] = {
      {"int_as_real", "1", "2.5"},     {"int_too_big", "1", "3000000000"},
      {"float_as_int", "2", "3"},      {"float_as_text", "2", "'3.5'"},
      {"float_too_big", "2", "1e300"}, {"string_as_int", "3", "5"},
      {"string_null", "3", "NULL"},    {"string_as_blob", "3", "x'00ff'"},
      {"unknown_type", "9", "1"},      {"type_as_text", "'int'", "1"},
  };
  // The raw connection comes before the store here, so nothing has made the folder yet.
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
    // This warning from loading puts the key in single quotes, while the one from reading below
    // uses double quotes, so each can be counted without the other.
    EXPECT_EQ(log::CountCaptured(LogLevel::Warning, std::string("'") + c.key + "'"), 1) << c.key;
  }
  EXPECT_EQ(store->List().size(), 1u);
  EXPECT_FALSE(Aside()) << "a file with readable rows and an extra table is ours";
  // A read of a skipped key names the default it gives, once.
  for (int read = 0; read < 2; ++read) EXPECT_EQ(store->GetInt("int_too_big", 1), 1);
  // Two reads, one warning. The value 3000000000 is above the largest int, 2147483647, and the
  // message gives the default that was passed, 1.
  EXPECT_EQ(log::CountCaptured(LogLevel::Warning,
                               "preference \"int_too_big\" is unreadable in "
                               "the file (int value 3000000000 is out of "
                               "range); using 1"),
            1);
  EXPECT_EQ(Errors(), 0);

  // A normal write replaces the bad row. The last count still being 1 shows that the next opening
  // found nothing wrong with this key; the 1 comes from the first opening.
  store->SetFloat("int_as_real", 1.0f);
  store.reset();
  EXPECT_EQ(Reopen()->GetFloat("int_as_real"), 1.0f);
  EXPECT_EQ(log::CountCaptured(LogLevel::Warning, "'int_as_real'"), 1);
}

// A file another process holds in a write transaction when the game starts: the store waits
// about a second, goes on in memory, and keeps trying with a doubling backoff until the file is
// free; then it takes in what the other process committed and writes its own changes.
TEST_F(PrefsStoreTest, LockedAtOpenKeepsTryingWithBackoff) {
  struct Case {
    const char* name;
    bool wal;  // a file the store made; otherwise one with a rollback journal that blocks reads
  };
  using namespace std::chrono_literals;
  for (const Case c : {Case{"wal journal", true}, Case{"rollback journal", false}}) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    file_ = dir / "prefs.db";
    if (c.wal) {
      // The temporary store closes at the end of the statement, so the file is complete and free
      // before the other connection locks it.
      Reopen()->SetInt("kept", 1);
    } else {
      ASSERT_EQ(RawDb(file_).Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT "
                                  "NULL, value); INSERT INTO prefs VALUES('kept', 1, 1);"),
                SQLITE_OK);
    }
    log::StartCapture();
    RawDb other(file_);
    // In WAL mode an exclusive transaction keeps other writers out but lets readers in. With a
    // rollback journal it blocks readers too, which is why "kept" reads as 1 in the first case and
    // as the default in the second.
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    auto store = Reopen();
    // Taken after Reopen returns, so the wait for the lock is already over and the times below
    // count from about the failed attempt.
    const auto opened = PrefsStore::Clock::now();
    EXPECT_EQ(log::CountCaptured(LogLevel::Error, file_.string() + "' (it is locked"), 1);
    EXPECT_EQ(store->Status().mode, PrefsMode::Retrying);
    EXPECT_TRUE(store->Status().Line().starts_with("prefs: NOT SAVED YET, retry 1 in ") &&
                store->Status().Line().ends_with(" s\n  (it is locked by another process)"))
        << store->Status().Line();
    EXPECT_TRUE(store->Path().empty());
    EXPECT_EQ(store->GetInt("kept", -1), c.wal ? 1 : -1) << "what could be read is kept";
    // The return value says whether the change is on disk. The value itself is taken in memory, as
    // the next line shows.
    EXPECT_FALSE(store->SetInt("new", 2)) << "not on disk yet";
    EXPECT_EQ(store->GetInt("new"), 2);

    // Attempts fall due 1 s, then 2 s after the last one, while the lock is held.
    const std::pair<std::chrono::milliseconds, int> polls[] = {
        {900ms, 0}, {1100ms, 1}, {2900ms, 1}, {3200ms, 2}};
    // The poll at 1100 ms makes the first retry, so the second falls due at about 3100 ms: 2900 ms
    // is still too early and 3200 ms is late enough. The margins leave room for the time between
    // the store's clock reading and the one above.
    for (const auto& [after, retries] : polls) {
      store->PollAt(opened + after);
      EXPECT_EQ(store->Status().retries, retries) << after.count() << " ms";
    }
    EXPECT_EQ(store->Status().mode, PrefsMode::Retrying);

    // Inserted inside the transaction that has been open all along, so the store can see the row
    // only after the commit.
    ASSERT_EQ(other.Exec("INSERT INTO prefs VALUES('theirs', 1, 5)"), SQLITE_OK);
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
    // An hour is well past the next due time, so this poll makes an attempt without the test
    // having to wait.
    store->PollAt(opened + 1h);
    EXPECT_EQ(store->Status().mode, PrefsMode::Saving);
    EXPECT_EQ(store->Path(), file_);
    EXPECT_EQ(log::CountCaptured(LogLevel::Info, "written again"), 1);
    EXPECT_EQ(store->GetInt("theirs"), 5) << "what the other process committed is seen";
    EXPECT_TRUE(store->SetInt("later", 3));
    store.reset();

    store = Reopen();
    EXPECT_EQ(store->GetInt("kept"), 1);
    EXPECT_EQ(store->GetInt("new"), 2);
    EXPECT_EQ(store->GetInt("theirs"), 5);
    EXPECT_EQ(store->GetInt("later"), 3);
    // The failed opening logs one error, and neither the failed write nor the failed retries add
    // another.
    EXPECT_EQ(Errors(), 1);
  }
}

// Writes made while another process holds the lock reach the file once it is free (with the next
// write, at the next due retry, or when the store closes), and only the keys this process changed
// are written: what the other process committed or deleted meanwhile stays as it left it.
TEST_F(PrefsStoreTest, FailedWritesAreSavedLaterWithoutUndoingOtherWriters) {
  // What gives the store its first chance to write after the lock is gone.
  enum class Then { NextWrite, Retry, Close };
  struct Case {
    const char* name;
    Then then;
  };
  const Case cases[] = {
      {"next write", Then::NextWrite}, {"retry", Then::Retry}, {"closing the store", Then::Close}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    file_ = dir / "prefs.db";
    log::StartCapture();
    auto store = Reopen();
    EXPECT_TRUE(store->SetInt("before", 1));
    EXPECT_TRUE(store->SetInt("mine", 1));
    {
      // The block ends with the transaction committed and the connection closed, so nothing holds
      // the file when the store tries again.
      RawDb other(file_);
      ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
      // Two keys are changed while the file is locked. Both stay pending, and one of them, "mine",
      // already has an older value on disk that must be replaced.
      EXPECT_FALSE(store->SetInt("mine", 2));
      EXPECT_FALSE(store->SetFloat("Currency", 9.5f));
      EXPECT_EQ(store->GetInt("mine"), 2);
      EXPECT_EQ(store->Status().mode, PrefsMode::Retrying);
      EXPECT_EQ(log::CountCaptured(LogLevel::Error, file_.string()), 1) << "one error per outage";
      // What `rowfire prefs set` and a reset elsewhere commit while the game cannot write.
      ASSERT_EQ(other.Exec("INSERT INTO prefs VALUES('theirs', 1, 5); DELETE FROM prefs WHERE "
                           "key = 'before'; COMMIT"),
                SQLITE_OK);
    }
    if (c.then == Then::NextWrite) {
      // A success here covers the pending keys as well: "mine" and "Currency" must be in the file
      // afterwards, along with "after".
      EXPECT_TRUE(store->SetInt("after", 3));
    }
    if (c.then == Then::Retry) {
      store->PollAt(PrefsStore::Clock::now() + std::chrono::hours(1));
      EXPECT_EQ(store->Status().mode, PrefsMode::Saving);
    }
    // In the close case the store has not had its chance yet; that comes with the reset below.
    if (c.then != Then::Close) {
      EXPECT_EQ(log::CountCaptured(LogLevel::Info, "written again"), 1);
    }
    store.reset();
    store = Reopen();
    // "before" was saved by this store and is still in its memory. Writing back everything it
    // knows, and not just what changed, would bring the key back.
    EXPECT_EQ(store->GetInt("before", -1), -1) << "a key deleted elsewhere is not put back";
    EXPECT_EQ(store->GetInt("theirs"), 5) << "a key written elsewhere survives the catch-up";
    EXPECT_EQ(store->GetInt("mine"), 2);
    EXPECT_EQ(store->GetFloat("Currency"), 9.5f);
    EXPECT_EQ(store->GetInt("after", -1), c.then == Then::NextWrite ? 3 : -1);
    EXPECT_EQ(Errors(), 1);
  }
}

// A reset this process could not write yet still clears the file first, and takes the keys it
// wrote after the reset with it.
TEST_F(PrefsStoreTest, FailedResetIsSavedLater) {
  auto store = Reopen();
  store->SetInt("level", 4);
  {
    RawDb other(file_);
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    // The order of the pending changes matters. Clearing the file after writing "SoundOn" would
    // lose that key, and leaving out the clearing would keep "level" at 4.
    EXPECT_FALSE(store->DeleteAll());
    EXPECT_FALSE(store->SetInt("SoundOn", 0));
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
  }
  // Closing is the one chance to write here, since nothing polls the store or writes to it after
  // the commit.
  store.reset();
  store = Reopen();
  EXPECT_EQ(store->GetInt("level", -1), -1);
  EXPECT_EQ(store->GetInt("SoundOn", -1), 0);
}

// Nothing that is not a regular file is opened; a FIFO in particular must not block the game.
// SQLite's own checkpoint comes at 4 MB of journal, more than a nearly full disk holds for a few
// hundred bytes of values: the journal stays small however many writes a session makes.
TEST_F(PrefsStoreTest, TheJournalStaysSmallOverManyWrites) {
  auto store = Reopen();
  for (int i = 0; i < 3000; ++i) {
    ASSERT_TRUE(store->SetInt("level", i));
    ASSERT_TRUE(store->SetFloat("Currency", static_cast<float>(i) * 1.5f));
  }
  std::error_code ec;
  // Measured while the store is open, because SQLite normally removes the journal when the last
  // connection closes. With ec a missing file is reported as a failed check instead of an
  // exception.
  const uintmax_t journal = fs::file_size(file_.string() + "-wal", ec);
  ASSERT_FALSE(ec) << ec.message();
  EXPECT_LE(journal, uintmax_t{PrefsFile::kJournalLimitBytes});
}

// 2,000 wins on a 1 MB filesystem, then the disk filled to the last byte by something else: the
// journal reuses its room, so every write still lands; one that needs more room than there is
// is the only one lost, and the log says which and that the rest is in the file.
TEST_F(PrefsStoreTest, AFullDiskCostsAtMostTheWriteThatNeededMoreRoom) {
  testing::SmallDisk disk(1 << 20);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small filesystem takes root";
  const fs::path file = disk / "rowfire/prefs.db";
  {
    auto store = PrefsStore::Open(file);
    // The && stops at the first write that fails, so a true result means that all three values
    // were saved.
    auto win = [&](int level) {  // what a win and its reward store
      return store->SetInt("level", level) &&
             store->SetFloat("Currency", static_cast<float>(level) * 10.0f) &&
             store->SetFloat("HighScoreZ", static_cast<float>(level));
    };
    // With three writes for each win, this makes 6000 writes, and their journal has to fit on the
    // small disk beside the database.
    for (int level = 1; level <= 2000; ++level)
      ASSERT_TRUE(win(level)) << "win " << level << ": " << store->Status().reason;
    disk.Fill();
    for (int level = 2001; level <= 2100; ++level)
      ASSERT_TRUE(win(level)) << "win " << level << " on a full disk: " << store->Status().reason;
    // The text alone is as long as the whole disk is large, so it cannot fit whatever room the
    // journal reuses.
    EXPECT_FALSE(store->SetString("note", std::string(1 << 20, 'n')));
    EXPECT_EQ(store->Status().mode, PrefsMode::Retrying);
    EXPECT_EQ(log::CountCaptured(LogLevel::Error,
                                 "cannot write \"note\" to '" + file.string() +
                                     "' (database or disk is full); every change before it is in "
                                     "the file"),
              1);
  }
  // Checked after the block, because it is on closing that the store gives up on "note" and says
  // that it is lost.
  EXPECT_EQ(log::CountCaptured(LogLevel::Error, "they are lost: \"note\"; the file keeps"), 1);
  disk.Free();
  auto again = PrefsStore::Open(file);
  // The last win before the failed write was 2100, so "Currency" must be 2100 x 10 = 21000.
  EXPECT_EQ(again->GetInt("level"), 2100);
  EXPECT_FLOAT_EQ(again->GetFloat("Currency"), 21000.0f);
  EXPECT_FALSE(again->Has("note"));
}

TEST_F(PrefsStoreTest, UnusablePathGoesOnInMemory) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> make;  // puts something in the way
    const char* file;
    const char* reason;
  };
  const Case cases[] = {
      {"the file is a folder", [](const fs::path& d) { fs::create_directory(d / "prefs.db"); },
       "prefs.db", "a folder"},
      {"the folder is a file", [](const fs::path& d) { WriteBytes(d / "rowfire", "x"); },
       "rowfire/prefs.db", "cannot create its folder"},
      {"a link to /dev/null",
       [](const fs::path& d) { fs::create_symlink("/dev/null", d / "prefs.db"); }, "prefs.db",
       "a character device"},
      {"a FIFO", [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "prefs.db").c_str(), 0600), 0); },
       "prefs.db", "a FIFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    // The obstacle is in place before the store opens. It is made from the folder, since the path
    // under test differs between the cases.
    c.make(dir.path());
    file_ = dir / c.file;
    log::StartCapture();
    alarm(60);  // a hang ends the test program instead of stalling the suite
    auto store = Reopen();
    alarm(0);
    EXPECT_EQ(log::CountCaptured(LogLevel::Error, file_.string()), 1);
    // Unsaved, not Retrying: waiting does not turn a folder, a device or a FIFO into a database
    // file, so the store does not plan another attempt.
    EXPECT_EQ(store->Status().mode, PrefsMode::Unsaved);
    EXPECT_NE(store->Status().reason.find(c.reason), std::string::npos) << store->Status().reason;
    EXPECT_NE(store->Status().Line().find("progress will not be saved"), std::string::npos);
    EXPECT_TRUE(store->Path().empty());
    // Writes and the reset report false although they take effect in memory; the return value
    // speaks about the disk.
    EXPECT_FALSE(store->SetString("name", "kept"));
    EXPECT_FALSE(store->DeleteAll());
    EXPECT_FALSE(store->SetInt("level", 2));
    EXPECT_EQ(store->GetInt("level"), 2) << "the game goes on with the value in memory";
    // A retry would long be due after an hour, so the mode staying the same shows that none was
    // planned.
    store->PollAt(PrefsStore::Clock::now() + std::chrono::hours(1));
    EXPECT_EQ(store->Status().mode, PrefsMode::Unsaved) << "nothing to retry";
    store.reset();
    // Counted after closing: the opening logs the one error, and the failed writes, the failed
    // reset and the close add none.
    EXPECT_EQ(Errors(), 1);
  }
}

// A store the player cannot write (file 0444, folder 0555, or both) is read, and every write says
// it failed. Root may write whatever the mode bits say, so as root the check runs in a child that
// has become an ordinary user.
TEST_F(PrefsStoreTest, ReadOnlyStoreIsReadAndNeverWritten) {
  struct Case {
    const char* name;
    fs::perms file;
    fs::perms folder;
  };
  // In octal, rw is 0644, ro is 0444, ro_folder is 0555 and rw_folder is 0755. The folders keep
  // their execute bits, without which the file inside could not be reached at all.
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                       fs::perms::others_read;
  const fs::perms ro = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const fs::perms ro_folder =
      ro | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  const fs::perms rw_folder = ro_folder | fs::perms::owner_write;
  const Case cases[] = {
      {"file 0444", ro, rw_folder},
      {"folder 0555", rw, ro_folder},
      {"both", ro, ro_folder},
  };
  // Empty when every check holds, else the first that failed.
  const auto check = [](const fs::path& file) -> std::string {
    // The outcome goes back as text and not through EXPECT, because this may run in a forked
    // child, and a failure recorded there would not reach the parent's test result.
    log::StartCapture();
    auto store = PrefsStore::Open(file);
    if (store->GetInt("level") != 3) return "level reads " + std::to_string(store->GetInt("level"));
    if (store->GetFloat("Currency") != 120.5f) return "Currency is not read";
    if (store->Status().mode != PrefsMode::ReadOnly)
      return "not read-only: " + store->Status().Line();
    if (store->Status().Line().find("progress will not be saved") == std::string::npos)
      return "line: " + store->Status().Line();
    if (log::CountCaptured(LogLevel::Warning, "read-only") != 1) return "no warning";
    if (store->SetInt("level", 4)) return "a write reported success";
    if (store->GetInt("level") != 4) return "the game does not go on in memory";
    if (store->DeleteAll()) return "the reset reported success";
    return {};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    file_ = dir / "rowfire/prefs.db";
    {
      auto store = Reopen();
      store->SetInt("level", 3);
      store->SetFloat("Currency", 120.5f);
    }
    // Read after the block has closed the store, so the saved values are in the main file and this
    // copy can be compared with it later.
    const std::string before = ReadBytes(file_);
    fs::permissions(file_, c.file);
    fs::permissions(file_.parent_path(), c.folder);
    std::string failure;
    if (geteuid() != 0) {
      failure = check(file_);
    } else {
      int pipe_fds[2];
      ASSERT_EQ(pipe(pipe_fds), 0);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // The child keeps just the end it writes to.
        close(pipe_fds[0]);
        std::string result = "cannot become an ordinary user";
        // The group goes first: after setuid the process is no longer root and may not change its
        // group. The text set above is sent if either call fails.
        if (setgid(65534) == 0 && setuid(65534) == 0) result = check(file_);
        if (write(pipe_fds[1], result.data(), result.size()) < 0) _exit(2);
        // Leaves without running destructors, which in this copy of the process would remove the
        // temporary folder while the parent still needs it.
        _exit(0);
      }
      // Must come before reading: while the parent holds a write end open, read would wait for
      // more data and not report the end.
      close(pipe_fds[1]);
      char buf[512];
      ssize_t got = 0;
      while ((got = read(pipe_fds[0], buf, sizeof buf)) > 0) failure.append(buf, size_t(got));
      close(pipe_fds[0]);
      int status = 0;
      waitpid(child, &status, 0);
      // A clean exit means that the child could send its result; whether the checks held is told
      // by the text in failure.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(failure, "");
    // Write access is given back before the file is opened again, and so that the temporary folder
    // can be removed.
    fs::permissions(file_.parent_path(), rw_folder);
    fs::permissions(file_, rw);
    EXPECT_TRUE(ReadBytes(file_) == before) << "the file was not touched";
    EXPECT_EQ(Reopen()->GetInt("level"), 3);
  }
}

// Values that break their key's rule read as the caller's default, with one warning per key that
// names the key and the default; a valid write makes the key readable again.
TEST_F(PrefsStoreTest, RulesReadBrokenValuesAsTheDefault) {
  // A rule gives the type, then optional lower and upper bounds. The true in "rate" shuts out the
  // lower bound itself: 0 is refused there but accepted for "flag". "tuning" has no bounds, so
  // FLT_MAX passes, yet an infinity is still refused.
  const auto rules = [](std::string_view key) -> std::optional<PrefRule> {
    if (key == "flag") return PrefRule{PrefType::Int, 0, 1};
    if (key == "amount")
      return PrefRule{PrefType::Float, 0, std::numeric_limits<double>::infinity()};
    if (key == "tuning") return PrefRule{PrefType::Float};
    if (key == "rate") return PrefRule{PrefType::Float, 0, 10, true};
    if (key == "order") return PrefRule{PrefType::String};
    return std::nullopt;
  };
  struct Case {
    const char* key;
    PrefValue stored;
    PrefValue read;       // with the default below, of the rule's type
    const char* warning;  // nullptr: none
  };
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // The read column has the type of the rule, not of the stored value, since it decides which
  // getter the loop calls. "flag" stored as 0.5 is therefore read with GetInt and gives the
  // default 1.
  const Case cases[] = {
      {"flag", 1, 1, nullptr},
      {"flag", INT_MAX, 1, "preference \"flag\" holds 2147483647, outside 0..1; using 1"},
      {"flag", -1, 1, "holds -1, outside 0..1; using 1"},
      {"flag", 0.5f, 1, "preference \"flag\" is stored as a float, not an int; using 1"},
      {"amount", 12.5f, 12.5f, nullptr},
      {"amount", -1.0f, 7.0f, "preference \"amount\" holds -1, below 0; using 7"},
      {"amount", kInf, 7.0f, "holds inf, not a finite number; using 7"},
      {"tuning", -kInf, 7.0f, "preference \"tuning\" holds -inf, not a finite number; using 7"},
      {"tuning", FLT_MAX, FLT_MAX, nullptr},
      {"rate", 0.5f, 0.5f, nullptr},
      {"rate", 0.0f, 7.0f, "preference \"rate\" holds 0, not above 0; using 7"},
      {"rate", 10.5f, 7.0f, "preference \"rate\" holds 10.5, outside 0..10; using 7"},
      {"order", std::string("1,2"), std::string("1,2"), nullptr},
      {"order", 5, std::string("dflt"), "preference \"order\" is stored as an int, not a string"},
      {"free", 5, 5, nullptr},  // no rule: read as stored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " stored as " + std::to_string(c.stored.index()));
    log::StartCapture();
    auto store = PrefsStore::OpenInMemory();
    std::visit([&](const auto& v) { Set(*store, c.key, v); }, c.stored);
    store->SetRules(rules);  // rules installed after the values were loaded still apply
    // Read twice: the result must be the same both times, while the counts below allow one warning
    // in total.
    for (int read = 0; read < 2; ++read) {
      if (std::holds_alternative<int>(c.read)) {
        EXPECT_EQ(store->GetInt(c.key, 1), std::get<int>(c.read));
      } else if (std::holds_alternative<float>(c.read)) {
        EXPECT_EQ(store->GetFloat(c.key, 7.0f), std::get<float>(c.read));
      } else {
        EXPECT_EQ(store->GetString(c.key, "dflt"), std::get<std::string>(c.read));
      }
    }
    // The first count catches a warning too many, the second checks the wording. A case may give
    // just part of the message.
    EXPECT_EQ(log::CountCaptured(LogLevel::Warning, ""), c.warning ? 1 : 0);
    if (c.warning) {
      EXPECT_EQ(log::CountCaptured(LogLevel::Warning, c.warning), 1);
    }
  }

  auto store = PrefsStore::OpenInMemory();
  store->SetRules(rules);
  store->SetInt("flag", 9);
  EXPECT_EQ(store->GetInt("flag", 1), 1);
  // Writes 0 and reads with default 1, so the result tells the stored value from the default. The
  // 9 before it was outside 0..1 and gave the default.
  store->SetInt("flag", 0);
  EXPECT_EQ(store->GetInt("flag", 1), 0) << "a valid write is read again";
}

TEST_F(PrefsStoreTest, InMemoryStoreTouchesNoFile) {
  auto store = PrefsStore::OpenInMemory();
  store->SetInt("level", 2);
  EXPECT_EQ(store->GetInt("level"), 2);
  EXPECT_TRUE(store->Path().empty());
  // Opening a store on file_ is what creates this folder, so its absence shows that the store in
  // memory left the path alone.
  EXPECT_FALSE(fs::exists(file_.parent_path()));
}

// Restores the two variables DefaultPath reads.
class DefaultPathTest : public ::testing::Test {
 protected:
  // The environment belongs to the whole process, so a changed HOME would carry over into tests
  // that run later.
  void TearDown() override {
    Restore("XDG_DATA_HOME", xdg_);
    Restore("HOME", home_);
  }
  // Copies the text, because the pointer from getenv may become invalid when setenv changes the
  // variable. An unset variable is nullopt, which Restore turns back into unset.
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
  // Read when the fixture is constructed, before the test body changes anything.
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
    // Restore also serves to set up the case: nullopt removes the variable instead of setting it.
    Restore("XDG_DATA_HOME", c.xdg);
    setenv("HOME", "/home/player", 1);
    // A relative XDG_DATA_HOME is passed over in favour of HOME, so the store's place does not
    // depend on the folder the game is started from.
    EXPECT_EQ(PrefsStore::DefaultPath(), fs::path(c.expected));
  }
}

}  // namespace
}  // namespace rf
