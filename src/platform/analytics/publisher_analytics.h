#pragma once
// The publisher's level analytics: three calls, each with the level number, none blocking.
// The game reaches the installed client through PublisherAnalytics::Current().
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics/json_lines_file.h"
#include "platform/host.h"

namespace rf {

class PublisherAnalytics : public Subsystem {
 public:
  virtual void LevelStarted(int level) = 0;
  virtual void LevelCompleted(int level) = 0;
  virtual void LevelFailed(int level) = 0;

  // The current host's client; a do-nothing client when none is installed.
  static PublisherAnalytics& Current();
};

// Appends one JSON line per event to the session's analytics file
// ({"event": "level_started", "level": 3, "time_ms": ...}); see JsonLinesFile.
class JsonLinesAnalytics : public PublisherAnalytics {
 public:
  explicit JsonLinesAnalytics(std::filesystem::path file);
  // Shares the file with the other sinks of the session.
  explicit JsonLinesAnalytics(std::shared_ptr<JsonLinesFile> file) : file_(std::move(file)) {}
  void LevelStarted(int level) override { Post("level_started", level); }
  void LevelCompleted(int level) override { Post("level_completed", level); }
  void LevelFailed(int level) override { Post("level_failed", level); }
  static std::filesystem::path DefaultPath() { return JsonLinesFile::DefaultPath(); }

 private:
  void Post(const char* event, int level);
  std::shared_ptr<JsonLinesFile> file_;
};

// Keeps the events in memory, for tests.
class RecordingAnalytics : public PublisherAnalytics {
 public:
  struct Event {
    std::string name;
    int level = 0;
    bool operator==(const Event&) const = default;
  };
  void LevelStarted(int level) override { events.push_back({"level_started", level}); }
  void LevelCompleted(int level) override { events.push_back({"level_completed", level}); }
  void LevelFailed(int level) override { events.push_back({"level_failed", level}); }
  std::vector<Event> events;
};

}  // namespace rf
