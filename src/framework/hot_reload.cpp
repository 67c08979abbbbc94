#include "framework/hot_reload.h"

#include <algorithm>

#include "framework/ex_level_manager.h"
#include "framework/level.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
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
                                                const std::string& scene_file,
                                                const std::string& level_file) {
  std::vector<rf::reflect::Issue> issues;
  // Templates that place a changed one are cached too, so the whole cache goes.
  host.Templates().Clear();
  std::vector<std::string> files = changed;
  files.push_back(level_file);
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  for (const std::string& path : files) {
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

std::string RunningLevelFile(rf::Host& host) {
  const auto* levels = host.GetScene().FindComponent<EX_LevelManager>();
  if (!levels || !EX_LevelManager::IsLevelNumber(levels->ChosenEntry())) return "";
  return rf::resources::AssetDataPath(levels->LevelsUrl() + levels->ChosenEntry());
}

HotReload::HotReload(const std::filesystem::path& data_root) : watch_(data_root) {}

HotReload::Result HotReload::Poll(rf::Host& host, const std::string& scene_file,
                                  rf::FileWatch::Clock::time_point now) {
  std::vector<std::string> changed = watch_.Poll(now);
  std::erase_if(changed, [](const std::string& path) { return !IsDataFile(path); });
  if (changed.empty()) return Result::kNothing;
  const auto issues = CheckSavedFiles(host, changed, scene_file, RunningLevelFile(host));
  error_.clear();
  notice_.clear();
  for (size_t i = 0; i < issues.size(); ++i) {
    const std::string line = (i ? "\n" : "") + issues[i].ToString();
    error_ += line;
    if (i < kNoticeLines) notice_ += line;
  }
  // A template placed all over a level breaks every placement; a screen of them hides the scene.
  if (issues.size() > kNoticeLines)
    notice_ += "\n... and " + std::to_string(issues.size() - kNoticeLines) +
               " more problems (the log lists them)";
  if (!issues.empty()) {
    rf::log::Error("hot reload: the running scene stays: " + error_);
    return Result::kBroken;
  }
  rf::log::Info("hot reload: " + changed.front() +
                (changed.size() > 1 ? " and " + std::to_string(changed.size() - 1) + " more" : ""));
  return Result::kReload;
}

}  // namespace rowfire
