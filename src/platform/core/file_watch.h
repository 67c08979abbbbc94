#pragma once
// Watches every file under a folder and its subfolders (Linux inotify; elsewhere, the browser
// build included, it watches nothing) and reports the changed files once writes have settled, so
// that a save arriving as several writes, or a rename over the old file, is one change.
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rf {

class FileWatch {
 public:
  using Clock = std::chrono::steady_clock;
  explicit FileWatch(std::filesystem::path root,
                     std::chrono::milliseconds settle = std::chrono::milliseconds(200));
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // False where there is no watcher, or when the folder could not be watched.
  bool Active() const { return fd_ >= 0; }

  // Never blocks. Takes the changes that arrived since the last call (stamped `now`); once no
  // change came for the settle time, returns the changed files (paths relative to the folder,
  // "/"-separated, sorted, each once) and forgets them. Empty otherwise.
  std::vector<std::string> Poll(Clock::time_point now = Clock::now());

 private:
  // Watches `dir` and its subfolders; `report_files`: their files count as changed.
  void WatchTree(const std::filesystem::path& dir, bool report_files);
  bool ReadEvents();

  std::filesystem::path root_;
  std::chrono::milliseconds settle_;
  int fd_ = -1;
  std::map<int, std::filesystem::path> dirs_;  // watch descriptor -> folder, relative to root
  std::set<std::string> pending_;
  Clock::time_point last_change_{};
};

}  // namespace rf
