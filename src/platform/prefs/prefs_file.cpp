#include "platform/prefs/prefs_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>
#include <system_error>

#include "platform/core/file_kind.h"
#include "platform/core/log.h"
#include "platform/prefs/durable_write.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

// The value column has no declared type, so SQLite keeps each value in the class it was bound
// with (a float's 3.0 stays REAL) and the stored class can be checked against the type column.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)";
constexpr const char* kPut =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

const char* ClassName(int column_type) {
  switch (column_type) {
    case SQLITE_INTEGER:
      return "INTEGER";
    case SQLITE_FLOAT:
      return "REAL";
    case SQLITE_TEXT:
      return "TEXT";
    case SQLITE_BLOB:
      return "BLOB";
    default:
      return "NULL";
  }
}

// The SQLite storage class a value of each type is written with; 0 for no known type.
int ClassOf(sqlite3_int64 type) {
  switch (type) {
    case static_cast<int>(PrefType::Int):
      return SQLITE_INTEGER;
    case static_cast<int>(PrefType::Float):
      return SQLITE_FLOAT;
    case static_cast<int>(PrefType::String):
      return SQLITE_TEXT;
    default:
      return 0;
  }
}

// Column 1 is the type, column 2 the value. Empty, with `problem` set, when they disagree.
std::optional<PrefValue> ReadValue(sqlite3_stmt* stmt, std::string& problem) {
  const bool numbered = sqlite3_column_type(stmt, 1) == SQLITE_INTEGER;
  const sqlite3_int64 type = numbered ? sqlite3_column_int64(stmt, 1) : 0;
  const int expected = ClassOf(type);
  if (expected == 0) {
    problem = fmt::format("unknown type '{}'", ColumnText(stmt, 1));
    return std::nullopt;
  }
  const int stored = sqlite3_column_type(stmt, 2);
  if (stored != expected) {
    problem = fmt::format("type {} needs a {} value, the file has {}", type, ClassName(expected),
                          ClassName(stored));
    return std::nullopt;
  }
  if (expected == SQLITE_TEXT) return ColumnText(stmt, 2);
  if (expected == SQLITE_INTEGER) {
    const sqlite3_int64 value = sqlite3_column_int64(stmt, 2);
    if (value >= INT_MIN && value <= INT_MAX) return static_cast<int>(value);
    problem = fmt::format("int value {} is out of range", value);
    return std::nullopt;
  }
  // Converting a finite double beyond the float range is undefined, so it is refused here.
  const double value = sqlite3_column_double(stmt, 2);
  if (!std::isfinite(value) || std::fabs(value) <= FLT_MAX) return static_cast<float>(value);
  problem = fmt::format("float value {} is out of range", value);
  return std::nullopt;
}

// What is at the path before SQLite touches it. Only a regular file (or none) is opened: a FIFO
// blocks the first open or read forever, and a device (a link to /dev/null) takes every write and
// keeps nothing. Empty when the path is fine; `exists` tells a missing file from an existing one.
std::string CheckPath(const fs::path& path, bool& exists) {
  struct stat st {};
  exists = false;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return {};
    return fmt::format("cannot inspect it: {}", std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) return "it is " + FileKindOf(st.st_mode) + ", not a regular file";
  exists = true;
  return {};
}

// Checked before SQLite opens the file: given a stray -wal next to a file that is not a database,
// SQLite takes it for its own journal and deletes it at close. Opened without blocking, and only
// read when it is still a regular file, so a FIFO swapped in meanwhile cannot hang the game.
bool HasDatabaseHeader(const fs::path& path) {
  static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;  // missing: a new database
  struct stat st {};
  char head[sizeof kMagic] = {};
  ssize_t got = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::read(fd, head, sizeof head);
  ::close(fd);
  if (got == 0) return true;  // empty: a new database
  return got == static_cast<ssize_t>(sizeof head) && std::memcmp(head, kMagic, sizeof head) == 0;
}

// Writing needs the file and, for the journal files beside it, its folder. Root passes both
// checks whatever the mode bits say, and can indeed write.
std::string WhyNotWritable(const fs::path& path) {
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    return fmt::format("the file is not writable: {}", std::strerror(errno));
  }
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0) {
    return fmt::format("its folder is not writable: {}", std::strerror(errno));
  }
  return {};
}

bool HasJournalContent(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path.string() + "-wal", ec);
  return !ec && size > 0;
}

// A file: URI for SQLite; '%', '?' and '#' would otherwise end or escape the path.
std::string FileUri(const fs::path& path, const char* query) {
  std::string uri = "file:";
  for (const char c : fs::absolute(path).string()) {
    if (c == '%' || c == '?' || c == '#') {
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    } else {
      uri += c;
    }
  }
  return uri + "?" + query;
}

bool MakeFolder(const fs::path& path, std::string& why) {
  const fs::path folder = path.parent_path();
  if (folder.empty()) return true;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!ec) return true;
  why = fmt::format("cannot create its folder '{}': {}", folder.string(), ec.message());
  return false;
}

fs::path AsidePath(const fs::path& path) {
  const std::string base = path.string() + ".corrupt-" + std::to_string(std::time(nullptr));
  fs::path candidate = base;
  std::error_code ec;
  for (int n = 2; fs::exists(candidate, ec); ++n) candidate = base + "-" + std::to_string(n);
  return candidate;
}

// The -wal and -shm files go along under matching names, so that the moved copy opens whole and
// a stale journal is never replayed into the fresh file.
bool MoveAside(const fs::path& path, const std::string& why, std::string& failure) {
  const fs::path aside = AsidePath(path);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const fs::path from = path.string() + suffix;
    std::error_code ec;
    if (*suffix != '\0' && !fs::exists(from, ec)) continue;
    fs::rename(from, aside.string() + suffix, ec);
    if (!ec) continue;
    failure = fmt::format("it is corrupt ({}) and cannot be moved aside to '{}': {}", why,
                          aside.string() + suffix, ec.message());
    return false;
  }
  log::Error(fmt::format("prefs: '{}' is corrupt ({}); moved it aside to '{}' and started afresh",
                         path.string(), why, aside.string()));
  return true;
}

}  // namespace

void PrefsFile::DbCloser::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}
void PrefsFile::StmtFinalizer::operator()(sqlite3_stmt* stmt) const {
  sqlite3_finalize(stmt);
}

PrefsFile::~PrefsFile() = default;

PrefsOpened PrefsFile::Open(const fs::path& path, std::chrono::milliseconds lock_wait) {
  PrefsOpened out;
  if (!MakeFolder(path, out.reason)) return out;
  std::unique_ptr<PrefsFile> file(new PrefsFile(path));
  Verdict verdict = file->Connect(out.rows, lock_wait);
  if (verdict == Verdict::Corrupt) {
    const std::string why = file->error_;
    file.reset();  // the connection must be closed before its files move
    out.rows.clear();
    if (!MoveAside(path, why, out.reason)) return out;
    file.reset(new PrefsFile(path));
    verdict = file->Connect(out.rows, lock_wait);
    if (verdict == Verdict::Corrupt)
      file->error_ = "the fresh file is unusable too: " + file->error_;
  }
  out.reason = file->error_;
  out.skipped = std::move(file->skipped_);
  switch (verdict) {
    case Verdict::Usable:
      out.mode = PrefsMode::Saving;
      out.file = std::move(file);
      break;
    case Verdict::ReadOnly:
      out.mode = PrefsMode::ReadOnly;
      break;
    case Verdict::Locked:
      out.mode = PrefsMode::Retrying;
      break;
    case Verdict::Unusable:
    case Verdict::Corrupt:
      out.mode = PrefsMode::Unsaved;
      break;
  }
  return out;
}

// A file that turns out read-only only once SQLite has it (a read-only mount seen late, a
// journal that cannot be made) is read again the read-only way, in case reading stopped halfway.
PrefsFile::Verdict PrefsFile::Connect(std::vector<PrefEntry>& rows,
                                      std::chrono::milliseconds lock_wait) {
  const Verdict verdict = ConnectReadWrite(rows, lock_wait);
  if (verdict != Verdict::ReadOnly || !db_) return verdict;
  for (Stmt* stmt : {&begin_, &commit_, &rollback_, &put_, &clear_}) stmt->reset();
  db_.reset();
  return ConnectReadOnly(rows);
}

PrefsFile::Verdict PrefsFile::ConnectReadWrite(std::vector<PrefEntry>& rows,
                                               std::chrono::milliseconds lock_wait) {
  bool exists = false;
  if (std::string why = CheckPath(path_, exists); !why.empty()) return Unusable(std::move(why));
  if (!HasDatabaseHeader(path_)) return Corrupt("not an SQLite database");
  if (exists) {
    if (std::string why = WhyNotWritable(path_); !why.empty()) {
      error_ = std::move(why);
      return ConnectReadOnly(rows);
    }
  }
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db_.reset(raw);
  if (rc != SQLITE_OK) return Fail(rc, "open");
  sqlite3_busy_timeout(db_.get(), static_cast<int>(lock_wait.count()));
  // Only reads, and no checkpoint at close, until the file is known to be ours, so that one moved
  // aside keeps its bytes and its journal.
  sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (Verdict v = ReadAll(rows); v != Verdict::Usable) return v;
  sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (sqlite3_db_readonly(db_.get(), "main") == 1) {
    error_ = "SQLite opened it read-only";
    return Verdict::ReadOnly;
  }
  if (Verdict v = SetJournal(); v != Verdict::Usable) return v;
  if (Verdict v = CreateTable(); v != Verdict::Usable) return v;
  for (auto [sql, stmt] : {std::pair{"BEGIN IMMEDIATE", &begin_}, std::pair{"COMMIT", &commit_},
                           std::pair{"ROLLBACK", &rollback_}, std::pair{kPut, &put_},
                           std::pair{"DELETE FROM prefs", &clear_}}) {
    if (int prc = Prepare(sql, *stmt, SQLITE_PREPARE_PERSISTENT); prc != SQLITE_OK) {
      return Fail(prc, "prepare");
    }
  }
  return Verdict::Usable;
}

// A WAL database normally needs its -shm index even to be read, and a read-only folder cannot
// hold a new one; then the file is read as immutable, which is sound only while no journal holds
// changes not yet in the file.
PrefsFile::Verdict PrefsFile::ConnectReadOnly(std::vector<PrefEntry>& rows) {
  const std::string why = error_;
  for (const char* query : {"mode=ro", "immutable=1"}) {
    if (std::string_view(query) == "immutable=1" && HasJournalContent(path_)) break;
    rows.clear();
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(FileUri(path_, query).c_str(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) {
      Fail(rc, "open read-only");
      continue;
    }
    sqlite3_busy_timeout(db_.get(), static_cast<int>(kLockWait.count()));
    const Verdict v = ReadAll(rows);
    if (v == Verdict::Usable) {
      error_ = why;
      db_.reset();
      return Verdict::ReadOnly;
    }
    if (v == Verdict::Corrupt || v == Verdict::Locked) return v;
  }
  rows.clear();
  return Unusable(fmt::format("{}, and it cannot be read either ({})", why, error_));
}

PrefsFile::Verdict PrefsFile::ReadAll(std::vector<PrefEntry>& rows) {
  skipped_.clear();
  if (Verdict v = QuickCheck(); v != Verdict::Usable) return v;
  bool has_table = false;
  if (Verdict v = CheckShape(has_table); v != Verdict::Usable) return v;
  if (has_table) return LoadRows(rows);
  return Verdict::Usable;
}

PrefsFile::Verdict PrefsFile::Fail(int rc, std::string_view step) {
  std::string why =
      fmt::format("{}: {}", step, db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc));
  const int primary = rc & 0xff;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return Corrupt(std::move(why));
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
    error_ = "it is locked by another process; " + why;
    return Verdict::Locked;
  }
  if (primary == SQLITE_READONLY) {
    error_ = "it cannot be written; " + why;
    return Verdict::ReadOnly;
  }
  return Unusable(std::move(why));
}

PrefsFile::Verdict PrefsFile::Unusable(std::string why) {
  error_ = std::move(why);
  return Verdict::Unusable;
}

PrefsFile::Verdict PrefsFile::Corrupt(std::string why) {
  std::replace(why.begin(), why.end(), '\n', ' ');
  error_ = std::move(why);
  return Verdict::Corrupt;
}

PrefsFile::Verdict PrefsFile::SetJournal() {
  std::string mode;
  if (int rc = Query("PRAGMA journal_mode = WAL", mode); rc != SQLITE_OK)
    return Fail(rc, "journal");
  if (mode != "wal") {
    log::Warning(
        fmt::format("prefs: '{}' cannot use a WAL journal, using '{}'", path_.string(), mode));
  }
  std::string ignored;
  if (int rc = Query("PRAGMA synchronous = NORMAL", ignored); rc != SQLITE_OK) {
    return Fail(rc, "synchronous");
  }
  // SQLite checkpoints at 1000 pages by default: 4 MB of journal for a few hundred bytes of
  // values, which a nearly full disk cannot hold. Checkpointed every few dozen commits, the
  // journal is written again from its start and keeps its size, so once it has its room the
  // store needs no more disk and a full disk stops at most the write that needed more.
  const std::string checkpoint = fmt::format("PRAGMA wal_autocheckpoint = {}", kCheckpointPages);
  if (int rc = Query(checkpoint.c_str(), ignored); rc != SQLITE_OK) return Fail(rc, "checkpoint");
  const std::string limit = fmt::format("PRAGMA journal_size_limit = {}", kJournalLimitBytes);
  if (int rc = Query(limit.c_str(), ignored); rc != SQLITE_OK) return Fail(rc, "journal limit");
  return Verdict::Usable;
}

PrefsFile::Verdict PrefsFile::QuickCheck() {
  std::string result;
  if (int rc = Query("PRAGMA quick_check(1)", result); rc != SQLITE_OK) {
    return Fail(rc, "quick_check");
  }
  if (result == "ok") return Verdict::Usable;
  return Corrupt("quick_check: " + result);
}

// Other tables are left alone (a later version may add some); only ours must have our shape,
// declared types included: a key column of INTEGER type refuses every text key, and a typed value
// column would convert the values it is given, so either would fail or garble every write.
PrefsFile::Verdict PrefsFile::CheckShape(bool& has_table) {
  std::string kind;
  if (int rc = Query("SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE", kind);
      rc != SQLITE_OK) {
    return Fail(rc, "schema");
  }
  has_table = !kind.empty();
  if (!has_table) return Verdict::Usable;
  if (kind != "table") return Corrupt("'prefs' is a " + kind + ", not a table");
  Stmt info;
  if (int rc = Prepare("PRAGMA table_info(prefs)", info); rc != SQLITE_OK)
    return Fail(rc, "schema");
  std::string columns;
  std::string keys;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
    const std::string name = ColumnText(info.get(), 1);
    const std::string type = ColumnText(info.get(), 2);
    columns += (columns.empty() ? "" : ", ") + name + (type.empty() ? "" : " " + type);
    if (sqlite3_column_int(info.get(), 5) != 0) keys += (keys.empty() ? "" : ", ") + name;
  }
  if (rc != SQLITE_DONE) return Fail(rc, "schema");
  if (sqlite3_stricmp(columns.c_str(), "key TEXT, type INTEGER, value") == 0 &&
      sqlite3_stricmp(keys.c_str(), "key") == 0) {
    return Verdict::Usable;
  }
  return Corrupt(
      fmt::format("table 'prefs' has columns ({}) keyed by ({}), not (key TEXT, type INTEGER, "
                  "value) keyed by (key)",
                  columns, keys));
}

PrefsFile::Verdict PrefsFile::LoadRows(std::vector<PrefEntry>& rows) {
  Stmt select;
  if (int rc = Prepare("SELECT key, type, value FROM prefs", select); rc != SQLITE_OK) {
    return Fail(rc, "read");
  }
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    std::string problem = "its key is not text";
    std::optional<PrefValue> value;
    if (sqlite3_column_type(select.get(), 0) == SQLITE_TEXT)
      value = ReadValue(select.get(), problem);
    const std::string key = ColumnText(select.get(), 0);
    if (value) {
      rows.push_back({key, std::move(*value)});
      continue;
    }
    log::Warning(fmt::format("prefs: '{}': skipped key '{}': {}; reading it gives the default",
                             path_.string(), key, problem));
    skipped_.emplace_back(key, std::move(problem));
  }
  if (rc != SQLITE_DONE) return Fail(rc, "read");
  return Verdict::Usable;
}

// Taking the write lock here finds a file locked by another process at open, not at the first
// write of a level.
PrefsFile::Verdict PrefsFile::CreateTable() {
  const std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateTable + "; COMMIT;";
  const int rc = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return Verdict::Usable;
  const Verdict verdict = Fail(rc, "create table");
  if (sqlite3_get_autocommit(db_.get()) == 0) {
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return verdict;
}

int PrefsFile::Prepare(const char* sql, Stmt& out, unsigned flags) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, flags, &raw, nullptr);
  out.reset(raw);
  return rc;
}

int PrefsFile::Query(const char* sql, std::string& first) {
  Stmt stmt;
  if (int rc = Prepare(sql, stmt); rc != SQLITE_OK) return rc;
  const int rc = sqlite3_step(stmt.get());
  first = rc == SQLITE_ROW ? ColumnText(stmt.get(), 0) : std::string();
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool PrefsFile::Run(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) error_ = sqlite3_errmsg(db_.get());
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

bool PrefsFile::Put(std::string_view key, const PrefValue& value) {
  sqlite3_stmt* stmt = put_.get();
  // A null pointer would bind NULL, not an empty key.
  sqlite3_bind_text(stmt, 1, key.data() ? key.data() : "", static_cast<int>(key.size()),
                    SQLITE_STATIC);
  sqlite3_bind_int(stmt, 2, static_cast<int>(value.index()) + 1);
  if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int(stmt, 3, *i);
  if (const float* f = std::get_if<float>(&value)) sqlite3_bind_double(stmt, 3, *f);
  if (const std::string* s = std::get_if<std::string>(&value)) {
    sqlite3_bind_text(stmt, 3, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
  }
  const bool ok = Run(stmt);
  sqlite3_clear_bindings(stmt);
  // Inside ReplaceAll's transaction nothing is durable yet; its commit reports the write.
  if (ok && sqlite3_get_autocommit(db_.get()) != 0) AfterDurableWrite(path_);
  return ok;
}

bool PrefsFile::Commit(bool clear, const std::vector<PrefEntry>& puts) {
  if (!Run(begin_.get())) return false;
  bool ok = !clear || Run(clear_.get());
  for (size_t i = 0; ok && i < puts.size(); ++i) ok = Put(puts[i].key, puts[i].value);
  if (ok && Run(commit_.get())) {
    AfterDurableWrite(path_);
    return true;
  }
  const std::string why = error_;
  if (sqlite3_get_autocommit(db_.get()) == 0) Run(rollback_.get());
  error_ = why;
  return false;
}

void PrefsFile::SetLockWait(std::chrono::milliseconds wait) {
  sqlite3_busy_timeout(db_.get(), static_cast<int>(wait.count()));
}

}  // namespace rf
