#include "platform/prefs/cached_prefs_store.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>

#include "platform/core/log.h"

namespace rf {

CachedPrefsStore::CachedPrefsStore(std::unique_ptr<PrefsFile> file, std::vector<PrefEntry> rows)
    : file_(std::move(file)) {
  for (PrefEntry& row : rows) values_.insert_or_assign(std::move(row.key), std::move(row.value));
}

// Values a failing file missed get one last chance, now that waiting for a lock stalls nothing.
CachedPrefsStore::~CachedPrefsStore() {
  if (!file_ || !file_behind_) return;
  file_->SetLockWait(PrefsFile::kLockWait);
  if (file_->ReplaceAll(List())) return;
  log::Error(
      fmt::format("prefs: cannot save the values at close to '{}' ({}); the changes since "
                  "the first failed write are lost",
                  file_->path().string(), file_->Error()));
}

template <class T>
const T* CachedPrefsStore::Find(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int CachedPrefsStore::GetInt(std::string_view key, int fallback) const {
  const int* value = Find<int>(key);
  return value ? *value : fallback;
}

float CachedPrefsStore::GetFloat(std::string_view key, float fallback) const {
  const float* value = Find<float>(key);
  return value ? *value : fallback;
}

std::string CachedPrefsStore::GetString(std::string_view key, std::string_view fallback) const {
  const std::string* value = Find<std::string>(key);
  return value ? *value : std::string(fallback);
}

void CachedPrefsStore::SetInt(std::string_view key, int value) {
  Set(key, value);
}

void CachedPrefsStore::SetFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    log::Error(fmt::format("prefs: refused NaN for key '{}'; it keeps its value", key));
    return;
  }
  Set(key, value);
}

void CachedPrefsStore::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

void CachedPrefsStore::Set(std::string_view key, PrefValue value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), std::move(value)).first;
  } else {
    it->second = std::move(value);
  }
  if (!file_) return;
  const bool saved = file_behind_ ? file_->ReplaceAll(List()) : file_->Put(it->first, it->second);
  if (saved) return Saved();
  Failed(fmt::format("key '{}'", key));
}

void CachedPrefsStore::DeleteAll() {
  values_.clear();
  if (!file_) return;
  if (file_->ReplaceAll({})) return Saved();
  Failed("the deletion of every key");
}

void CachedPrefsStore::Saved() {
  if (!file_behind_) return;
  log::Info(
      fmt::format("prefs: '{}' is written again; every value is saved", file_->path().string()));
  file_->SetLockWait(PrefsFile::kLockWait);
  file_behind_ = false;
}

// Only the first failure of a run is logged; while the file fails, writes do not wait for its
// lock, so a file held by another process costs one stalled frame, not one per write.
void CachedPrefsStore::Failed(std::string_view what) {
  if (!file_behind_) {
    log::Error(
        fmt::format("prefs: cannot write {} to '{}' ({}); values stay in memory and are "
                    "saved with the next write that succeeds",
                    what, file_->path().string(), file_->Error()));
  }
  file_behind_ = true;
  file_->SetLockWait(std::chrono::milliseconds(0));
}

std::vector<PrefEntry> CachedPrefsStore::List() const {
  std::vector<PrefEntry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, value] : values_) entries.push_back({key, value});
  return entries;
}

bool CachedPrefsStore::Has(std::string_view key) const {
  return values_.find(key) != values_.end();
}

std::filesystem::path CachedPrefsStore::Path() const {
  return file_ ? file_->path() : std::filesystem::path();
}

}  // namespace rf
