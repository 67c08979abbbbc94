#include "platform/analytics/json_lines_file.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/core/log.h"

namespace rf {

struct JsonLinesFile::Writer {
  std::filesystem::path file;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::string> queue;
  bool stopping = false;
  bool failed = false;
  std::thread thread;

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

  void Write(const std::deque<std::string>& lines) {
    if (lines.empty() || failed) return;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::app);
    if (!out) {
      failed = true;  // report once, then stay quiet: analytics must never disturb play
      log::Warning("analytics: cannot write " + file.string() + "; events are dropped");
      return;
    }
    for (const auto& line : lines) out << line << '\n';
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
