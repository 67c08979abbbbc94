#pragma once
// The persistent key-value store of the game: string keys to int, float or string values.
//
// Backed by one SQLite file (WAL journal). Every write is committed before the call returns, so a
// crash of the game loses nothing written; reads are served from an in-memory copy loaded at open.
// Commits use synchronous=NORMAL, not FULL: in WAL mode that survives a process crash and only a
// power cut can drop the last writes, while FULL would fsync on every write and stall frames on a
// phone when money is picked up many times a second.
//
// Types are kept: reading a key stored with another type returns the default; writing a key with
// another type replaces it. A missing file is created with its folder. A locked or unreadable file
// is reported in the log with its path and the store goes on in memory with whatever it could
// read. A corrupt file (not a database, failing its check, or a foreign table) is moved aside to
// "<file>.corrupt-<unix time>" and the store goes on with a fresh empty file. Rows edited by hand
// into a wrong type are skipped with a warning naming the key. A failed write is logged with the
// path, the value stays in memory, and the next successful write (or closing the store) saves
// every value again. No call throws. One thread only.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rf {

enum class PrefType { Int = 1, Float = 2, String = 3 };

struct PrefEntry {
  std::string key;
  std::variant<int, float, std::string> value;
  PrefType type() const { return static_cast<PrefType>(value.index() + 1); }
};

class PrefsStore {
 public:
  virtual ~PrefsStore() = default;

  // Opens or creates the file at `path` (and its folder), waiting up to about a second for another
  // process's lock. Never fails: a file it cannot use is logged and the store works in memory only
  // (a corrupt one is first moved aside and replaced by a fresh file).
  static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& path);
  // A store that keeps nothing beyond its own lifetime (headless tools that must not touch disk).
  static std::unique_ptr<PrefsStore> OpenInMemory();
  // $XDG_DATA_HOME/rowfire/prefs.db (when set to an absolute path), else
  // $HOME/.local/share/rowfire/prefs.db (HOME from the user database when unset); empty when no
  // home folder is known, which Open takes as "in memory only".
  static std::filesystem::path DefaultPath();

  virtual int GetInt(std::string_view key, int fallback = 0) const = 0;
  virtual float GetFloat(std::string_view key, float fallback = 0.0f) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;

  virtual void SetInt(std::string_view key, int value) = 0;
  // A NaN is refused with a logged error and the key keeps its value (SQLite would store NULL).
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;

  // Removes every key, on disk in one transaction.
  virtual void DeleteAll() = 0;

  // For tools and dumps only; the game never tests for presence.
  virtual std::vector<PrefEntry> List() const = 0;  // sorted by key
  virtual bool Has(std::string_view key) const = 0;

  // The file behind the store; empty for an in-memory store, including one that fell back to
  // memory because its file could not be used.
  virtual std::filesystem::path Path() const = 0;
};

}  // namespace rf
