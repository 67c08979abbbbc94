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
// another type replaces it. A missing file is created with its folder; only a regular file is ever
// opened (a FIFO or a device at the path would block or swallow writes). A corrupt file (not a
// database, failing its check, or a foreign table, including one of our name with other column
// types) is moved aside to "<file>.corrupt-<unix time>" and the store goes on with a fresh empty
// file. Rows edited by hand into a wrong type are skipped with a warning naming the key.
//
// When the file cannot be written the values stay in memory and Status() says why:
// - locked by another process (at open or at a write), or a write failed: the store keeps trying
//   with backoff from Poll() and once more at close, and then writes only the keys this process
//   changed, so a value another process committed meanwhile survives;
// - read-only (file or folder): its values are read, nothing is ever written;
// - unusable (a folder, a device, no home folder): nothing is read or written.
// Setters say whether the value reached the file. No call throws. One thread only.
#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rf {

enum class PrefType { Int = 1, Float = 2, String = 3 };

using PrefValue = std::variant<int, float, std::string>;

struct PrefEntry {
  std::string key;
  PrefValue value;
  PrefType type() const { return static_cast<PrefType>(value.index() + 1); }
};

enum class PrefsMode {
  Saving,    // every write reaches the file
  Retrying,  // locked or failing: changes wait in memory, saving is retried
  ReadOnly,  // values read from the file; changes are lost at exit
  Unsaved,   // no usable file; changes are lost at exit
  InMemory,  // a store meant to keep nothing beyond its lifetime
};

struct PrefsStatus {
  PrefsMode mode = PrefsMode::InMemory;
  std::string reason;       // why the file is not written; empty for Saving and InMemory
  int retries = 0;          // failed attempts since saving stopped (Retrying)
  double next_retry_s = 0;  // seconds until the next attempt (Retrying)
  // For the debug panel: what happens, and on a second line why, e.g. "prefs: read-only, progress
  // will not be saved\n  (the file is not writable: Permission denied)".
  std::string Line() const;
  // True when progress made now can still reach the file.
  bool Saves() const { return mode == PrefsMode::Saving || mode == PrefsMode::Retrying; }
};

// What the game can use under one key: its type and, for numbers, the closed range (floats must
// also be finite). A read of anything else gives the caller's default, with a warning naming the
// key and that default the first time.
struct PrefRule {
  PrefType type = PrefType::String;
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  bool above_min = false;  // min itself is refused too ("above 0")
};
// Why `value` breaks `rule` ("holds -1, below 0", "is stored as a string, not a float"); empty
// when the game can use it.
std::string RuleBreach(const PrefRule& rule, const PrefValue& value);
// What `rule` lets through, for messages: "a finite number above 0 up to 1000".
std::string RuleText(const PrefRule& rule);
// A value as messages show it: a float at its shortest exact form, text in quotes.
std::string PrefValueText(const PrefValue& value);
// The rule of a key; empty for keys without one (read as stored, another type as the default).
using PrefRules = std::function<std::optional<PrefRule>(std::string_view key)>;

class PrefsStore {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~PrefsStore() = default;

  // Opens or creates the file at `path` (and its folder), waiting up to about a second for another
  // process's lock. Never fails: what it cannot use is logged with the path, and Status() tells.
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

  // Each setter keeps the value in memory and returns true when it reached the file (always, for
  // an in-memory store); false when it did not, with Status().reason saying why.
  virtual bool SetInt(std::string_view key, int value) = 0;
  // A NaN is refused with a logged error and the key keeps its value (SQLite would store NULL).
  virtual bool SetFloat(std::string_view key, float value) = 0;
  virtual bool SetString(std::string_view key, std::string_view value) = 0;

  // Removes every key, on disk in one transaction; false as for the setters.
  virtual bool DeleteAll() = 0;

  // Retries a locked or failing file when its backoff is due; never waits for a lock. The host
  // calls it once a frame.
  void Poll() { PollAt(Clock::now()); }
  virtual void PollAt(Clock::time_point now) = 0;
  // Forgets the changes that have not reached the file, so none is written later (a tool that
  // reported a write as failed must not let it land at exit).
  virtual void DiscardUnsaved() = 0;
  virtual PrefsStatus Status() const = 0;

  // Installs the rules every typed read checks (replacing any before).
  virtual void SetRules(PrefRules rules) = 0;

  // For tools, dumps and checked reads only; the game never tests for presence.
  virtual std::vector<PrefEntry> List() const = 0;  // sorted by key
  virtual bool Has(std::string_view key) const = 0;
  virtual std::optional<PrefType> TypeOf(std::string_view key) const = 0;

  // The file behind the store while it is open for writing; empty otherwise.
  virtual std::filesystem::path Path() const = 0;
};

}  // namespace rf
