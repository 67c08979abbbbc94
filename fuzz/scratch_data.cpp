#include "scratch_data.h"

#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace rf::fuzz {
namespace fs = std::filesystem;

ScratchData::ScratchData() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/rowfire-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("rowfire fuzz: mkdtemp");
    std::abort();
  }
  dir_ = pattern;
  // The shipped data, so that inputs may place the real templates; textures and meshes too.
  fs::copy(resources::DataRoot(), dir_, fs::copy_options::recursive);
  resources::SetDataRoot(dir_);
}

ScratchData::~ScratchData() {
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void ScratchData::Write(const std::string& data_path, std::string_view text) const {
  const fs::path file = dir_ / data_path;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), text.size());
}

void ScratchData::Remove(const std::string& data_path) const {
  std::error_code ec;
  fs::remove(dir_ / data_path, ec);
}

void QuietLog() {
  if (std::getenv("ROWFIRE_FUZZ_LOG")) return;  // to read what a crashing input logs
  log::SetPrintLevel(LogLevel::Error);          // makes the game's logger exist first
  spdlog::set_level(spdlog::level::off);
}

}  // namespace rf::fuzz
