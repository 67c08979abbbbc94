#pragma once
// The preference store proper: every value in memory, each write passed on to the file when
// there is one. After a failed write the file is behind, so the next write saves every value.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/prefs_file.h"
#include "platform/prefs/prefs_store.h"

namespace rf {

class CachedPrefsStore final : public PrefsStore {
 public:
  // `file` may be null: the store then keeps its values for its own lifetime only.
  CachedPrefsStore(std::unique_ptr<PrefsFile> file, std::vector<PrefEntry> rows);
  ~CachedPrefsStore() override;

  int GetInt(std::string_view key, int fallback) const override;
  float GetFloat(std::string_view key, float fallback) const override;
  std::string GetString(std::string_view key, std::string_view fallback) const override;

  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;

  void DeleteAll() override;

  std::vector<PrefEntry> List() const override;
  bool Has(std::string_view key) const override;
  std::filesystem::path Path() const override;

 private:
  template <class T>
  const T* Find(std::string_view key) const;
  void Set(std::string_view key, PrefValue value);
  void Saved();
  void Failed(std::string_view what);

  std::map<std::string, PrefValue, std::less<>> values_;
  std::unique_ptr<PrefsFile> file_;
  bool file_behind_ = false;
};

}  // namespace rf
