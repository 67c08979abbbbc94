#pragma once
// A fresh folder per test under the build tree, removed when the object goes away. Tests never
// touch the user's data folder.
#include <filesystem>
#include <string>

namespace rf::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace rf::testing
