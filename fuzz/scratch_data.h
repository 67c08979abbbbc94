#pragma once
// A throw-away copy of the data folder for one fuzzing process, with the resource root pointed at
// it: inputs are written into it as files, so templates can place each other and the real ones.
#include <filesystem>
#include <string>
#include <string_view>

namespace rf::fuzz {

class ScratchData {
 public:
  ScratchData();  // under $TMPDIR (else /tmp), removed at exit
  ~ScratchData();
  ScratchData(const ScratchData&) = delete;
  ScratchData& operator=(const ScratchData&) = delete;

  void Write(const std::string& data_path, std::string_view text) const;
  void Remove(const std::string& data_path) const;
  const std::filesystem::path& Path() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// Quiets the game's log for the fuzzing process: bad input is logged on every run.
void QuietLog();

}  // namespace rf::fuzz
