#include "platform/analytics/json_lines_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/core/file_kind.h"
#include "platform/core/log.h"
#include "platform/core/once_log.h"

namespace rf {

namespace {

namespace fs = std::filesystem;

// Closes the descriptor it holds.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Opened without blocking, and used only when it is a regular file: an ordinary open of a FIFO
// waits for a reader for good, and a FIFO with a reader or a device (/dev/null, /dev/full) would
// take the lines and keep none. Read too, for the last byte of what is there. -1, with `why`,
// when it cannot be used.
int OpenForAppend(const fs::path& file, std::string& why) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  const int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "it is " + FileKindOf(st.st_mode) + ", not a regular file";
    ::close(fd);
    return -1;
  }
  return fd;
}

// A launch killed or out of disk mid-line leaves a line without its end; the next line starts on
// a line of its own instead of gluing onto it.
std::string LineBreakIfUnended(int fd, off_t size) {
  char last = '\n';
  if (size > 0 && ::pread(fd, &last, 1, size - 1) != 1) last = '\n';
  return last == '\n' ? "" : "\n";
}

// All of `text`, or false with errno set.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote == 0) errno = ENOSPC;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(wrote));
  }
  return true;
}

}  // namespace

struct JsonLinesFile::Writer {
  fs::path file;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::string> queue;
  bool stopping = false;
  std::thread thread;
  // Each kind of failure is said once a session: analytics must never flood the log or disturb
  // play, but a session whose events all go nowhere must say so. Used on the writer thread only.
  OnceLog problems;

  void Run() {
    std::unique_lock lock(mutex);
    while (true) {
      wake.wait(lock, [&] { return stopping || !queue.empty(); });
      std::deque<std::string> batch;
      batch.swap(queue);
      lock.unlock();
      Write(batch);
      lock.lock();
      if (stopping && queue.empty()) return;
    }
  }

  void Drop(size_t events, const std::string& why) {
    problems.Report(LogLevel::Warning, why,
                    fmt::format("analytics: cannot write '{}' ({}); {} event(s) dropped, and later "
                                "ones while it fails",
                                file.string(), why, events));
  }

  // The batch lands whole or not at all: a write cut short by a full disk is taken back, so the
  // file holds only whole lines.
  void Write(const std::deque<std::string>& lines) {
    if (lines.empty()) return;
    std::string why;
    const Fd fd(OpenForAppend(file, why));
    if (fd.Get() < 0) return Drop(lines.size(), why);
    struct stat st {};
    const off_t before = ::fstat(fd.Get(), &st) == 0 ? st.st_size : -1;
    std::string text = LineBreakIfUnended(fd.Get(), before);
    for (const auto& line : lines) text.append(line).push_back('\n');
    if (WriteAll(fd.Get(), text)) return;
    const std::string error = std::strerror(errno);
    if (before >= 0 && ::ftruncate(fd.Get(), before) != 0) {
      return Drop(lines.size(), error + ", and the cut line could not be taken back");
    }
    Drop(lines.size(), error);
  }
};

JsonLinesFile::JsonLinesFile(std::filesystem::path file) : writer_(std::make_unique<Writer>()) {
  writer_->file = std::move(file);
  writer_->thread = std::thread([w = writer_.get()] { w->Run(); });
}

JsonLinesFile::~JsonLinesFile() {
  {
    std::lock_guard lock(writer_->mutex);
    writer_->stopping = true;
  }
  writer_->wake.notify_one();
  writer_->thread.join();
}

void JsonLinesFile::Append(std::string line) {
  {
    std::lock_guard lock(writer_->mutex);
    writer_->queue.push_back(std::move(line));
  }
  writer_->wake.notify_one();
}

const std::filesystem::path& JsonLinesFile::Path() const {
  return writer_->file;
}

std::filesystem::path JsonLinesFile::DefaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::filesystem::path base = xdg && *xdg ? std::filesystem::path(xdg)
                               : home      ? std::filesystem::path(home) / ".local/share"
                                           : std::filesystem::temp_directory_path();
  return base / "rowfire" / "analytics.jsonl";
}

long long JsonLinesFile::NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace rf
