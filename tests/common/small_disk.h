#pragma once
// A small filesystem of its own (a tmpfs) on a fresh folder, for tests of what a full disk does.
// Mounting one takes root; elsewhere Mounted() is false and such a test skips, saying why.
#include <cstddef>
#include <filesystem>

#include "common/temp_dir.h"

namespace rf::testing {

class SmallDisk {
 public:
  explicit SmallDisk(size_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  std::filesystem::path operator/(const std::string& name) const { return folder_ / name; }

  // Takes every free byte with a file of its own; Free() gives them back.
  void Fill();
  void Free();

 private:
  TempDir folder_;
  bool mounted_ = false;
};

}  // namespace rf::testing
