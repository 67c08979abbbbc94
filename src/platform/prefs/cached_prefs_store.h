#pragma once
// The preference store proper: every value in memory, each write passed on to the file when
// there is one. The keys changed since the file last took a write are remembered, so that once it
// takes writes again only they are written, over whatever other processes committed meanwhile.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/prefs_file.h"
#include "platform/prefs/prefs_store.h"

namespace rf {

class CachedPrefsStore final : public PrefsStore {
 public:
  // Backoff between attempts to reach a locked or failing file: doubles from the first to the
  // last, then stays.
  static constexpr std::chrono::milliseconds kFirstRetry{1000};
  static constexpr std::chrono::milliseconds kLastRetry{30000};

  // A store over what opening `path` gave (logged here); `path` empty with mode InMemory makes a
  // store that keeps nothing.
  CachedPrefsStore(std::filesystem::path path, PrefsOpened opened);
  ~CachedPrefsStore() override;

  int GetInt(std::string_view key, int fallback) const override;
  float GetFloat(std::string_view key, float fallback) const override;
  std::string GetString(std::string_view key, std::string_view fallback) const override;

  bool SetInt(std::string_view key, int value) override;
  bool SetFloat(std::string_view key, float value) override;
  bool SetString(std::string_view key, std::string_view value) override;
  bool DeleteAll() override;

  void PollAt(Clock::time_point now) override;
  void DiscardUnsaved() override;
  PrefsStatus Status() const override;

  void SetRules(PrefRules rules) override;

  std::vector<PrefEntry> List() const override;
  bool Has(std::string_view key) const override;
  std::optional<PrefType> TypeOf(std::string_view key) const override;
  std::filesystem::path Path() const override;

 private:
  template <class T>
  const T* Find(std::string_view key, const T& fallback) const;
  template <class T>
  void Refuse(std::string_view key, const T& fallback) const;
  bool Breaks(std::string_view key, const PrefValue& value) const;
  void Recheck(const std::string& key, const PrefValue& value);
  void RecheckAll();
  bool Set(std::string_view key, PrefValue value);
  bool Save();
  bool Pending() const { return clear_pending_ || !unsaved_.empty(); }
  void Reconnect(std::chrono::milliseconds lock_wait);
  void Adopt(PrefsOpened opened);
  void Saved();
  void Failed();
  void ScheduleRetry(Clock::time_point now);
  void ReportOpen() const;
  std::string UnsavedText() const;

  std::filesystem::path path_;
  PrefRules rules_;
  std::set<std::string, std::less<>> broken_;  // keys whose value breaks its rule
  // Keys the file holds in a form no read can use (an int beyond 32 bits), with why.
  std::map<std::string, std::string, std::less<>> unreadable_;
  mutable std::set<std::string, std::less<>> refused_;  // broken keys already reported
  std::map<std::string, PrefValue, std::less<>> values_;
  std::unique_ptr<PrefsFile> file_;
  PrefsMode mode_ = PrefsMode::InMemory;
  std::string reason_;
  // Changed since the file last took a write; a DeleteAll not yet on disk clears it first.
  std::set<std::string, std::less<>> unsaved_;
  bool clear_pending_ = false;
  int retries_ = 0;
  std::chrono::milliseconds retry_delay_ = kFirstRetry;
  Clock::time_point next_retry_{};
};

}  // namespace rf
