/*
 * Creates a folder with a name of its own under the chosen root and removes it with all its
 * contents on destruction.
 */
#include "common/temp_dir.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>

namespace rf::testing {

TempDir::TempDir() {
  const char* base = std::getenv("ROWFIRE_TEST_TMP");
  std::filesystem::path root =
      base ? base : std::filesystem::temp_directory_path() / "rowfire-tests";
  // The process id separates parallel test programs, the counter separates objects within one, and
  // the random part guards against a reused process id.
  static std::atomic<int> counter{0};
  std::random_device rd;
  path_ = root / ("t" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
                  std::to_string(rd() % 100000));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload reports a failed removal without throwing, which a destructor must not
  // do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace rf::testing
