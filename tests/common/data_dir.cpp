/*
 * Swaps the global data root for a fresh folder and restores it on destruction, before the folder
 * is removed; overlapping instances must therefore nest.
 */
#include "common/data_dir.h"

#include <fstream>

#include "platform/core/resources.h"

namespace rf::testing {

DataDir::DataDir() : previous_(resources::DataRoot()) {
  resources::SetDataRoot(dir_.path());
}
DataDir::~DataDir() {
  resources::SetDataRoot(previous_);
}

void DataDir::Write(const std::string& data_path, const std::string& text) const {
  const auto file = dir_.path() / data_path;
  // An ofstream creates no folders, so a nested path needs its parents first.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

}  // namespace rf::testing
