/*
 * Preferences live in a map in memory, which answers reads, and each accepted change is committed
 * to the file at once when one is open. Changes the file has not taken stay listed in unsaved_,
 * with clear_pending_ standing for a reset, so a failed commit delays them without blocking the
 * caller's new value. The first failure switches the store to Retrying, and PollAt must then be
 * called regularly to try again at growing intervals. A read gives the caller's fallback when the
 * value is missing, unreadable, of another type or against its rule.
 */
#include "platform/prefs/cached_prefs_store.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace rf {

CachedPrefsStore::CachedPrefsStore(std::filesystem::path path, PrefsOpened opened)
    : path_(std::move(path)),
      file_(std::move(opened.file)),
      mode_(opened.mode),
      reason_(std::move(opened.reason)) {
  // If a key occurs twice among the rows, the later row wins.
  for (PrefEntry& row : opened.rows) {
    values_.insert_or_assign(std::move(row.key), std::move(row.value));
  }
  unreadable_.insert(opened.skipped.begin(), opened.skipped.end());
  ReportOpen();
  if (mode_ == PrefsMode::Retrying) ScheduleRetry(Clock::now());
}

// Changes a locked or failing file missed get one last chance, now that waiting for a lock
// stalls nothing.
CachedPrefsStore::~CachedPrefsStore() {
  if (mode_ != PrefsMode::Retrying || !Pending()) return;
  if (file_) {
    file_->SetLockWait(PrefsFile::kLockWait);
    Save();
  } else {
    Reconnect(PrefsFile::kLockWait);
  }
  // Reconnect can also end in a mode that does not save, so both the mode and the pending changes
  // decide whether anything was lost.
  if (mode_ == PrefsMode::Saving && !Pending()) return;
  log::Error(fmt::format(
      "prefs: cannot save the changes at close to '{}' ({}); they are lost: {}; the file keeps "
      "every change saved before",
      path_.string(), reason_, UnsavedText()));
}

// The changes not in the file, for the log: "the reset and "level", "Currency"".
std::string CachedPrefsStore::UnsavedText() const {
  std::string keys;
  for (const std::string& key : unsaved_) keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
  if (!clear_pending_) return keys;
  return keys.empty() ? "the reset" : "the reset and " + keys;
}

// Returns a pointer into values_, or null when the caller must use its fallback. A value of
// another type also gives null, but without a warning, because get_if does not convert: GetFloat
// on a stored int returns the fallback.
template <class T>
const T* CachedPrefsStore::Find(std::string_view key, const T& fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) {
    if (!unreadable_.empty() && unreadable_.find(key) != unreadable_.end()) Refuse(key, fallback);
    return nullptr;
  }
  if (!broken_.empty() && broken_.find(key) != broken_.end()) {
    Refuse(key, fallback);
    return nullptr;
  }
  return std::get_if<T>(&it->second);
}

// Once per key: a value read every frame would otherwise flood the log.
template <class T>
void CachedPrefsStore::Refuse(std::string_view key, const T& fallback) const {
  if (refused_.find(key) != refused_.end()) return;
  refused_.emplace(key);
  std::string why;
  if (auto row = unreadable_.find(key); row != unreadable_.end()) {
    why = "is unreadable in the file (" + row->second + ")";
  } else if (auto it = values_.find(key); it != values_.end() && rules_) {
    if (const std::optional<PrefRule> rule = rules_(key)) why = RuleBreach(*rule, it->second);
  }
  if (why.empty()) return;
  log::Warning(
      fmt::format("preference \"{}\" {}; using {}", key, why, PrefValueText(PrefValue(fallback))));
}

// A key without a rule breaks nothing; an empty text from RuleBreach means the value passes.
bool CachedPrefsStore::Breaks(std::string_view key, const PrefValue& value) const {
  if (!rules_) return false;
  const std::optional<PrefRule> rule = rules_(key);
  return rule && !RuleBreach(*rule, value).empty();
}

// Keeps the verdict in broken_, so that reads need only a lookup and do not run the rules. It must
// be called whenever a value changes.
void CachedPrefsStore::Recheck(const std::string& key, const PrefValue& value) {
  if (Breaks(key, value)) {
    broken_.insert(key);
  } else {
    broken_.erase(key);
  }
}

void CachedPrefsStore::RecheckAll() {
  // Keys that have left values_ are not visited by the loop, so their old verdicts must go first.
  broken_.clear();
  for (const auto& [key, value] : values_) Recheck(key, value);
}

void CachedPrefsStore::SetRules(PrefRules rules) {
  rules_ = std::move(rules);
  RecheckAll();
}

int CachedPrefsStore::GetInt(std::string_view key, int fallback) const {
  const int* value = Find<int>(key, fallback);
  return value ? *value : fallback;
}

float CachedPrefsStore::GetFloat(std::string_view key, float fallback) const {
  const float* value = Find<float>(key, fallback);
  return value ? *value : fallback;
}

std::string CachedPrefsStore::GetString(std::string_view key, std::string_view fallback) const {
  // The temporary string ends with this statement, which is fine because Find never returns a
  // pointer to the fallback.
  const std::string* value = Find<std::string>(key, std::string(fallback));
  return value ? *value : std::string(fallback);
}

bool CachedPrefsStore::SetInt(std::string_view key, int value) {
  return Set(key, value);
}

bool CachedPrefsStore::SetFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    log::Error(fmt::format("prefs: refused NaN for key '{}'; it keeps its value", key));
    return false;
  }
  return Set(key, value);
}

bool CachedPrefsStore::SetString(std::string_view key, std::string_view value) {
  return Set(key, std::string(value));
}

// False means the change is not in the file yet, while memory already holds it. The value must be
// in values_ before Save, which looks it up there by key.
bool CachedPrefsStore::Set(std::string_view key, PrefValue value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), std::move(value)).first;
  } else {
    it->second = std::move(value);
  }
  // A value that breaks its rule is still stored and saved; only reads refuse it.
  Recheck(it->first, it->second);
  // Refuse looks in unreadable_ first, so a leftover entry would give the wrong reason for the new
  // value.
  if (!unreadable_.empty()) unreadable_.erase(it->first);
  if (mode_ == PrefsMode::InMemory) return true;
  unsaved_.insert(it->first);
  return Save();
}

bool CachedPrefsStore::DeleteAll() {
  values_.clear();
  broken_.clear();
  unreadable_.clear();
  if (mode_ == PrefsMode::InMemory) return true;
  // The reset overrides earlier changes, so only later ones are still owed. If "a" is set, the
  // reset fails to save and "b" is set, the next commit gets the clear flag and "b" alone.
  unsaved_.clear();
  clear_pending_ = true;
  return Save();
}

// Writes this process's own changes only: a catch-up after a failure must not put back keys that
// another process changed or deleted meanwhile.
bool CachedPrefsStore::Save() {
  // Without an open file the change just stays in unsaved_, for Adopt to merge if a later
  // Reconnect succeeds.
  if (!file_) return false;
  std::vector<PrefEntry> puts;
  puts.reserve(unsaved_.size());
  for (const std::string& key : unsaved_) {
    if (auto it = values_.find(key); it != values_.end()) puts.push_back({key, it->second});
  }
  if (!file_->Commit(clear_pending_, puts)) {
    Failed();
    return false;
  }
  Saved();
  return true;
}

void CachedPrefsStore::Saved() {
  unsaved_.clear();
  clear_pending_ = false;
  // In normal running there is nothing more to do; the rest ends an outage and puts the lock wait
  // and retry delay back for the next one.
  if (mode_ == PrefsMode::Saving) return;
  log::Info(fmt::format("prefs: '{}' is written again; every change is saved", path_.string()));
  file_->SetLockWait(PrefsFile::kLockWait);
  mode_ = PrefsMode::Saving;
  reason_.clear();
  retries_ = 0;
  retry_delay_ = kFirstRetry;
}

// Only the first failure of an outage is logged; while the file fails, writes do not wait for its
// lock, so a file held by another process costs one stalled frame, not one per write.
void CachedPrefsStore::Failed() {
  // Updated on every failure, so that Status and the message at close give the latest cause.
  reason_ = file_->Error();
  // Leaving here also keeps the retry schedule: a failed write during an outage does not push the
  // next retry back.
  if (mode_ != PrefsMode::Saving) return;
  log::Error(fmt::format(
      "prefs: cannot write {} to '{}' ({}); every change before it is in the file, it and later "
      "ones stay in memory and saving is retried",
      UnsavedText(), path_.string(), reason_));
  mode_ = PrefsMode::Retrying;
  file_->SetLockWait(std::chrono::milliseconds(0));
  ScheduleRetry(Clock::now());
}

void CachedPrefsStore::PollAt(Clock::time_point now) {
  if (mode_ != PrefsMode::Retrying || now < next_retry_) return;
  ++retries_;
  if (file_) {
    Save();
  } else {
    Reconnect(std::chrono::milliseconds(0));
  }
  // Save or Reconnect may have ended the outage, so the mode is read again.
  if (mode_ == PrefsMode::Retrying) ScheduleRetry(now);
}

void CachedPrefsStore::ScheduleRetry(Clock::time_point now) {
  next_retry_ = now + retry_delay_;
  // Doubled after use: starting from a delay d, the waits are d, 2d, 4d and so on, up to
  // kLastRetry.
  retry_delay_ = std::min(retry_delay_ * 2, kLastRetry);
}

void CachedPrefsStore::Reconnect(std::chrono::milliseconds lock_wait) {
  PrefsOpened opened = PrefsFile::Open(path_, lock_wait);
  // Still no usable file: values and pending changes stay as they are, and the caller handles the
  // schedule.
  if (opened.mode == PrefsMode::Retrying) {
    reason_ = std::move(opened.reason);
    return;
  }
  Adopt(std::move(opened));
}

// The values become what the file holds now with this process's changes on top, so that values
// other processes committed while the file was locked are seen too.
void CachedPrefsStore::Adopt(PrefsOpened opened) {
  if (opened.mode == PrefsMode::Saving || opened.mode == PrefsMode::ReadOnly) {
    // With a=1 and b=2 in the file and an unsaved a=5 here, the result is a=5 and b=2. A key that
    // is gone from the file and was not changed here disappears.
    std::map<std::string, PrefValue, std::less<>> merged;
    if (!clear_pending_) {
      for (PrefEntry& row : opened.rows) merged.insert_or_assign(row.key, std::move(row.value));
    }
    for (const std::string& key : unsaved_) {
      if (auto it = values_.find(key); it != values_.end())
        merged.insert_or_assign(key, it->second);
    }
    values_ = std::move(merged);
    RecheckAll();
    unreadable_.clear();
    for (auto& [key, why] : opened.skipped) {
      // A pending change of our own replaces the unreadable row, so that key has a usable value.
      if (unsaved_.find(key) == unsaved_.end()) unreadable_.insert_or_assign(key, std::move(why));
    }
  }
  reason_ = std::move(opened.reason);
  if (opened.mode == PrefsMode::Saving) {
    // Kept even if the Save below fails, so later polls commit to this file and do not open it
    // again.
    file_ = std::move(opened.file);
    Save();  // in Retrying mode still, so that success is logged
    return;
  }
  // Any mode set here ends the retries, since PollAt acts only in Retrying.
  mode_ = opened.mode;
  ReportOpen();
}

// The values stay readable in memory; they are only no longer owed to the file.
void CachedPrefsStore::DiscardUnsaved() {
  unsaved_.clear();
  clear_pending_ = false;
}

void CachedPrefsStore::ReportOpen() const {
  const std::string where = path_.empty() ? "no file" : "'" + path_.string() + "'";
  switch (mode_) {
    case PrefsMode::Saving:
    case PrefsMode::InMemory:
      return;
    case PrefsMode::Retrying:
      log::Error(
          fmt::format("prefs: cannot use {} ({}); values stay in memory and saving is retried",
                      where, reason_));
      return;
    case PrefsMode::ReadOnly:
      log::Warning(
          fmt::format("prefs: {} is read-only ({}); its values are read, progress will "
                      "not be saved",
                      where, reason_));
      return;
    case PrefsMode::Unsaved:
      log::Error(
          fmt::format("prefs: cannot use {} ({}); progress will not be saved", where, reason_));
      return;
  }
}

PrefsStatus CachedPrefsStore::Status() const {
  PrefsStatus status;
  status.mode = mode_;
  status.reason = reason_;
  status.retries = retries_;
  if (mode_ == PrefsMode::Retrying) {
    const auto left = std::chrono::duration<double>(next_retry_ - Clock::now()).count();
    // A retry that is due but not yet polled would give a negative time.
    status.next_retry_s = std::max(0.0, left);
  }
  return status;
}

std::vector<PrefEntry> CachedPrefsStore::List() const {
  std::vector<PrefEntry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, value] : values_) entries.push_back({key, value});
  return entries;
}

bool CachedPrefsStore::Has(std::string_view key) const {
  // True also for a value that reads refuse, but not for an unreadable row, which never enters
  // values_.
  return values_.find(key) != values_.end();
}

std::optional<PrefType> CachedPrefsStore::TypeOf(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  // The variant's index starts at 0 and PrefType at 1, so both must list the types in the same
  // order.
  return static_cast<PrefType>(it->second.index() + 1);
}

std::filesystem::path CachedPrefsStore::Path() const {
  // Empty while no file is open, even if path_ names the one being retried.
  return file_ ? file_->path() : std::filesystem::path();
}

}  // namespace rf
