#pragma once
// The SQLite file behind a preference store: opens and checks it (moving a corrupt one aside,
// falling back to reading only when it cannot be written), loads its rows once, and commits
// writes. It keeps no copy of the values; the store does. It logs what it does to the file
// (moving it aside); the store reports the outcome.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/prefs_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rf {

class PrefsFile;

// What opening a file gave: a writable file (mode Saving), or none with the reason and the mode
// the store goes on in (Retrying for a lock, ReadOnly, Unsaved). `rows` holds whatever could be
// read either way.
struct PrefsOpened {
  std::unique_ptr<PrefsFile> file;
  std::vector<PrefEntry> rows;
  // Keys whose row could not be read, with why (logged already, with the file).
  std::vector<std::pair<std::string, std::string>> skipped;
  PrefsMode mode = PrefsMode::Unsaved;
  std::string reason;
};

class PrefsFile {
 public:
  // How long a write waits for another process's lock before giving up.
  static constexpr std::chrono::milliseconds kLockWait{1000};
  // The journal is checkpointed into the file once it holds this many pages (of 4 KB), and cut
  // back to this size when a large write grew it beyond.
  static constexpr int kCheckpointPages = 32;
  static constexpr long kJournalLimitBytes = 256 * 1024;

  // Opens `path`, creating it and its folder when missing, waiting up to `lock_wait` for a lock.
  static PrefsOpened Open(const std::filesystem::path& path,
                          std::chrono::milliseconds lock_wait = kLockWait);
  ~PrefsFile();
  PrefsFile(const PrefsFile&) = delete;
  PrefsFile& operator=(const PrefsFile&) = delete;

  // One committed transaction: every key deleted first when `clear`, then `puts` written. False
  // on failure, with nothing changed and Error() saying why.
  bool Commit(bool clear, const std::vector<PrefEntry>& puts);

  // Sets how long writes wait for a lock (zero: fail at once).
  void SetLockWait(std::chrono::milliseconds wait);
  const std::string& Error() const { return error_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const;
  };
  using Db = std::unique_ptr<sqlite3, DbCloser>;
  using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
  enum class Verdict { Usable, ReadOnly, Locked, Unusable, Corrupt };

  explicit PrefsFile(std::filesystem::path path) : path_(std::move(path)) {}
  Verdict Connect(std::vector<PrefEntry>& rows, std::chrono::milliseconds lock_wait);
  Verdict ConnectReadWrite(std::vector<PrefEntry>& rows, std::chrono::milliseconds lock_wait);
  Verdict ConnectReadOnly(std::vector<PrefEntry>& rows);
  Verdict ReadAll(std::vector<PrefEntry>& rows);
  Verdict Fail(int rc, std::string_view step);
  Verdict Unusable(std::string why);
  Verdict Corrupt(std::string why);
  Verdict SetJournal();
  Verdict QuickCheck();
  Verdict CheckShape(bool& has_table);
  Verdict LoadRows(std::vector<PrefEntry>& rows);
  Verdict CreateTable();
  int Prepare(const char* sql, Stmt& out, unsigned flags = 0);
  int Query(const char* sql, std::string& first);
  bool Run(sqlite3_stmt* stmt);
  bool Put(std::string_view key, const PrefValue& value);

  std::filesystem::path path_;
  Db db_;
  Stmt begin_;
  Stmt commit_;
  Stmt rollback_;
  Stmt put_;
  Stmt clear_;
  std::string error_;
  std::vector<std::pair<std::string, std::string>> skipped_;
};

}  // namespace rf
