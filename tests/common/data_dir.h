#pragma once
// A throwaway data folder for tests of the loader: files written into it, the resource root
// pointed at it for the test's lifetime.
#include <string>

#include "common/temp_dir.h"

namespace rf::testing {

class DataDir {
 public:
  DataDir();
  ~DataDir();
  void Write(const std::string& data_path, const std::string& text) const;
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::filesystem::path previous_;
};

}  // namespace rf::testing
