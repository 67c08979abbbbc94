#include "platform/analytics/social_analytics.h"

#include <nlohmann/json.hpp>

namespace rf {
namespace {
// Reports itself initialized and runs the Init callback at once, so a caller that waits for
// start-up still goes on.
class NullSocialAnalytics : public SocialAnalytics {
 public:
  bool IsInitialized() const override { return true; }
  void Init(std::function<void()> on_initialized) override {
    if (on_initialized) on_initialized();
  }
  void ActivateApp() override {}
  void LogAppEvent(std::string_view, std::optional<double>, const AnalyticsParams&) override {}
};

using Line = nlohmann::ordered_json;  // keeps the parameters in the order they were given

std::string StartupLine(const char* event) {
  return Line{{"sdk", "social"}, {"event", event}, {"time_ms", JsonLinesFile::NowMs()}}.dump();
}
}  // namespace

SocialAnalytics& SocialAnalytics::Current() {
  static NullSocialAnalytics none;
  Host* host = Host::CurrentOrNull();
  SocialAnalytics* installed = host ? host->Get<SocialAnalytics>() : nullptr;
  return installed ? *installed : none;
}

// A repeated call writes no second "initialize" line but still runs its callback.
void JsonLinesSocialAnalytics::Init(std::function<void()> on_initialized) {
  if (!initialized_) file_->Append(StartupLine("initialize"));
  initialized_ = true;
  if (on_initialized) on_initialized();
}

void JsonLinesSocialAnalytics::ActivateApp() {
  file_->Append(StartupLine("activate_app"));
}

void JsonLinesSocialAnalytics::LogAppEvent(std::string_view name,
                                           std::optional<double> value_to_sum,
                                           const AnalyticsParams& params) {
  file_->Append(EventLine(name, value_to_sum, params, JsonLinesFile::NowMs()));
}

std::string JsonLinesSocialAnalytics::EventLine(std::string_view name,
                                                std::optional<double> value_to_sum,
                                                const AnalyticsParams& params, long long time_ms) {
  Line out{{"sdk", "social"}, {"event", std::string(name)}};
  if (value_to_sum) out["value_to_sum"] = *value_to_sum;
  // Made an object explicitly so that an event without parameters writes {} and not null.
  Line map = Line::object();
  // The visit keeps an int a JSON number: 3 is written as 3, not "3". A repeated name overwrites
  // the earlier value, so the last one wins.
  for (const AnalyticsParam& p : params)
    std::visit([&](const auto& v) { map[p.name] = v; }, p.value);
  out["params"] = std::move(map);
  out["time_ms"] = time_ms;
  // Names and values come from scene data and may hold anything; invalid UTF-8 is replaced
  // instead of throwing, so a bad label never stops the game.
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// There is one pending slot: with `deferInit` set, a second Init before CompleteInit() replaces
// the first callback.
void RecordingSocialAnalytics::Init(std::function<void()> on_initialized) {
  calls.push_back({"init", {}, {}});
  pending_ = std::move(on_initialized);
  if (!deferInit) CompleteInit();
}

void RecordingSocialAnalytics::CompleteInit() {
  initialized_ = true;
  // The callback is moved out and the slot cleared before it runs, so it may call Init again
  // without its new callback being wiped, and a second CompleteInit() does not run it twice.
  auto done = std::move(pending_);
  pending_ = nullptr;
  if (done) done();
}

}  // namespace rf
