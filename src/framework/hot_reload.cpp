#include "framework/hot_reload.h"

#include "framework/level.h"
#include "platform/core/log.h"
#include "platform/reflect/template_library.h"

namespace rowfire {
namespace {

bool StartsWith(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

bool IsDataFile(const std::string& path) {
  return path.size() > 5 && path.ends_with(".json") &&
         (StartsWith(path, "levels/") || StartsWith(path, "templates/") ||
          StartsWith(path, "scenes/"));
}

}  // namespace

std::vector<rf::reflect::Issue> CheckSavedFiles(rf::Host& host,
                                                const std::vector<std::string>& changed,
                                                const std::string& scene_file) {
  std::vector<rf::reflect::Issue> issues;
  // Templates that place a changed one are cached too, so the whole cache goes.
  host.Templates().Clear();
  for (const std::string& path : changed) {
    if (!IsDataFile(path) || path == scene_file) continue;
    if (StartsWith(path, "levels/")) {
      EX_Level level;
      ReadLevelFile(path, level, issues);
    } else if (StartsWith(path, "templates/")) {
      host.Templates().Get(path, issues);
    } else {
      host.CheckSceneFile(path, issues);
    }
  }
  host.CheckSceneFile(scene_file, issues);
  return issues;
}

HotReload::HotReload(const std::filesystem::path& data_root) : watch_(data_root) {}

HotReload::Result HotReload::Poll(rf::Host& host, const std::string& scene_file,
                                  rf::FileWatch::Clock::time_point now) {
  std::vector<std::string> changed = watch_.Poll(now);
  std::erase_if(changed, [](const std::string& path) { return !IsDataFile(path); });
  if (changed.empty()) return Result::kNothing;
  const auto issues = CheckSavedFiles(host, changed, scene_file);
  error_.clear();
  for (const auto& issue : issues) error_ += (error_.empty() ? "" : "\n") + issue.ToString();
  if (!issues.empty()) {
    rf::log::Error("hot reload: the running scene stays: " + error_);
    return Result::kBroken;
  }
  rf::log::Info("hot reload: " + changed.front() +
                (changed.size() > 1 ? " and " + std::to_string(changed.size() - 1) + " more" : ""));
  return Result::kReload;
}

}  // namespace rowfire
