#pragma once
// The social analytics SDK of app events, as the game sees it: is it initialised, initialise it
// (the callback runs once the SDK is ready, on the frame-loop thread), report an app activation,
// log an app event with an optional value to sum and an ordered map of parameters. No call
// blocks. The game reaches the installed SDK through SocialAnalytics::Current().
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/analytics/json_lines_file.h"
#include "platform/host.h"

namespace rf {

// Integer parameters stay integers all the way into the sink; the rest are strings.
using AnalyticsValue = std::variant<int, std::string>;
struct AnalyticsParam {
  std::string name;
  AnalyticsValue value;
  bool operator==(const AnalyticsParam&) const = default;
};
using AnalyticsParams = std::vector<AnalyticsParam>;  // in the order they are sent

class SocialAnalytics : public Subsystem {
 public:
  virtual bool IsInitialized() const = 0;
  virtual void Init(std::function<void()> on_initialized) = 0;
  virtual void ActivateApp() = 0;
  virtual void LogAppEvent(std::string_view name, std::optional<double> value_to_sum,
                           const AnalyticsParams& params) = 0;

  // The current host's SDK; one that drops everything when none is installed.
  static SocialAnalytics& Current();
};

// The local SDK: initialises at once and appends its start-up and every event to the session's
// analytics file: {"sdk": "social", "event": "Game_Over", "params": {"fb_level": "3", ...},
// "time_ms": ...}; start-up lines are the events "initialize" and "activate_app".
class JsonLinesSocialAnalytics : public SocialAnalytics {
 public:
  explicit JsonLinesSocialAnalytics(std::shared_ptr<JsonLinesFile> file) : file_(std::move(file)) {}
  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void()> on_initialized) override;
  void ActivateApp() override;
  void LogAppEvent(std::string_view name, std::optional<double> value_to_sum,
                   const AnalyticsParams& params) override;

  // The line written for an event (exposed so its format can be checked without a file).
  static std::string EventLine(std::string_view name, std::optional<double> value_to_sum,
                               const AnalyticsParams& params, long long time_ms);

 private:
  std::shared_ptr<JsonLinesFile> file_;
  bool initialized_ = false;
};

// Keeps every call in memory, for tests. Init completes at once unless `deferInit` is set; then
// CompleteInit() finishes it, as a slow SDK would.
class RecordingSocialAnalytics : public SocialAnalytics {
 public:
  struct Call {
    std::string what;  // "init", "activate" or the event name
    std::optional<double> valueToSum;
    AnalyticsParams params;
    bool operator==(const Call&) const = default;
  };
  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void()> on_initialized) override;
  void ActivateApp() override { calls.push_back({"activate", {}, {}}); }
  void LogAppEvent(std::string_view name, std::optional<double> value_to_sum,
                   const AnalyticsParams& params) override {
    calls.push_back({std::string(name), value_to_sum, params});
  }
  void CompleteInit();

  bool deferInit = false;
  std::vector<Call> calls;

 private:
  bool initialized_ = false;
  std::function<void()> pending_;
};

}  // namespace rf
