/*
 * Keeps one inotify watch per folder, since inotify does not descend into subfolders, and gathers
 * the paths of changed files in a set. The constructor opens the descriptor and walks the tree;
 * after that each Poll drains the event queue, restarts the settle clock if a change came, and
 * hands over the set once the clock has run out. Where inotify is not available the same methods
 * are stubs and fd_ stays -1.
 */
#include "platform/core/file_watch.h"

#include "platform/core/log.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace rf {

namespace fs = std::filesystem;

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

namespace {
constexpr uint32_t kFileEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM;
}

FileWatch::FileWatch(fs::path root, std::chrono::milliseconds settle)
    : root_(std::move(root)), settle_(settle) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    log::Warning("file watch: " + std::string(std::strerror(errno)));
    return;
  }
  WatchTree(root_, false);
  // Not even the root could be watched: fd_ goes back to -1, which makes Active() false and Poll
  // return at once.
  if (dirs_.empty()) {
    log::Warning("file watch: cannot watch " + root_.string());
    close(fd_);
    fd_ = -1;
  }
}

FileWatch::~FileWatch() {
  if (fd_ >= 0) close(fd_);
}

void FileWatch::WatchTree(const fs::path& dir, bool report_files) {
  const int wd = inotify_add_watch(fd_, dir.c_str(), kFileEvents | IN_ONLYDIR);
  if (wd < 0) return;
  dirs_[wd] = dir.lexically_relative(root_);
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // Links are skipped, so one that points back to a parent folder cannot make the recursion
    // endless.
    if (it->is_symlink(ec)) continue;
    if (it->is_directory(ec))
      WatchTree(it->path(), report_files);
    else if (report_files)
      pending_.insert(it->path().lexically_relative(root_).generic_string());
  }
}

bool FileWatch::ReadEvents() {
  alignas(inotify_event) char buffer[8192];
  bool any = false;
  for (;;) {
    const ssize_t size = read(fd_, buffer, sizeof(buffer));
    if (size <= 0) return any;  // EAGAIN: nothing more queued
    for (ssize_t at = 0; at < size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Records vary in length: a padded name follows the header, and len counts the padding.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      auto dir = dirs_.find(event->wd);
      if (dir == dirs_.end() || event->len == 0) continue;
      // The root is stored as ".", which normalizing drops: "./a.json" becomes "a.json".
      const fs::path relative = (dir->second / event->name).lexically_normal();
      if (event->mask & IN_ISDIR) {
        // A folder made while running may have been filled before its watch existed.
        if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
          WatchTree(root_ / relative, true);
          any = true;
        }
        continue;
      }
      pending_.insert(relative.generic_string());
      any = true;
    }
  }
}

std::vector<std::string> FileWatch::Poll(Clock::time_point now) {
  if (fd_ < 0) return {};
  if (ReadEvents()) last_change_ = now;
  // With the default 200 ms, changes picked up by polls at 0 and 150 ms come back together from
  // the first poll at 350 ms or later.
  if (pending_.empty() || now - last_change_ < settle_) return {};
  std::vector<std::string> changed(pending_.begin(), pending_.end());
  pending_.clear();
  return changed;
}

#else  // no watcher on this platform

FileWatch::FileWatch(fs::path root, std::chrono::milliseconds settle)
    : root_(std::move(root)), settle_(settle) {}
FileWatch::~FileWatch() = default;
void FileWatch::WatchTree(const fs::path&, bool) {}
bool FileWatch::ReadEvents() {
  return false;
}
std::vector<std::string> FileWatch::Poll(Clock::time_point) {
  return {};
}

#endif

}  // namespace rf
