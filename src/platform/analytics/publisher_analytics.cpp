/*
 * Finds the level analytics client of the current host, or a shared one that does nothing, and
 * turns level events into JSON lines for the session's file.
 */
#include "platform/analytics/publisher_analytics.h"

namespace rf {
namespace {
class NullAnalytics : public PublisherAnalytics {
 public:
  void LevelStarted(int) override {}
  void LevelCompleted(int) override {}
  void LevelFailed(int) override {}
};
}  // namespace

PublisherAnalytics& PublisherAnalytics::Current() {
  static NullAnalytics none;
  Host* host = Host::CurrentOrNull();
  PublisherAnalytics* installed = host ? host->Get<PublisherAnalytics>() : nullptr;
  return installed ? *installed : none;
}

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file)
    : file_(std::make_shared<JsonLinesFile>(std::move(file))) {}

// The event name goes in without JSON escaping, so it must need none; the level calls pass fixed
// literals.
void JsonLinesAnalytics::Post(const char* event, int level) {
  file_->Append(std::string("{\"event\":\"") + event + "\",\"level\":" + std::to_string(level) +
                ",\"time_ms\":" + std::to_string(JsonLinesFile::NowMs()) + "}");
}

}  // namespace rf
