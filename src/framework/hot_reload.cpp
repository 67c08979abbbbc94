#include "framework/hot_reload.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "framework/ex_level_manager.h"
#include "framework/level.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/reflect/codec.h"
#include "platform/reflect/template_library.h"
#include "platform/render/material.h"

namespace rowfire {
namespace {

bool StartsWith(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

constexpr const char* kSceneIndex = "scenes/index.json";
// A save with more problems than this logs the first ones and counts the rest: a file far over a
// limit would otherwise log a line per node.
constexpr size_t kLogLines = 50;

bool IsDataFile(const std::string& path) {
  return path.size() > 5 && path.ends_with(".json") &&
         (StartsWith(path, "levels/") || StartsWith(path, "templates/") ||
          StartsWith(path, "scenes/") || StartsWith(path, "materials/"));
}

// The scene list is read at launch, not as a scene: its own shape and each scene it names.
void CheckSceneIndex(rf::Host& host, std::vector<rf::reflect::Issue>& issues) {
  rf::reflect::Json json;
  if (!rf::reflect::ParseFile(kSceneIndex, json, issues)) return;
  if (!json.is_array() || json.empty()) {
    issues.push_back({kSceneIndex, "", "expected an array of scene files"});
    return;
  }
  for (size_t i = 0; i < json.size(); ++i) {
    if (json[i].is_string())
      host.CheckSceneFile(json[i].get<std::string>(), issues);
    else
      issues.push_back({kSceneIndex, "/" + std::to_string(i), "expected a scene file path"});
  }
}

void CheckSavedFile(rf::Host& host, const std::string& path,
                    std::vector<rf::reflect::Issue>& issues) {
  if (path == kSceneIndex) {
    CheckSceneIndex(host, issues);
  } else if (StartsWith(path, "levels/")) {
    EX_Level level;
    ReadLevelFile(path, level, issues);
  } else if (StartsWith(path, "templates/")) {
    host.Templates().Get(path, issues);
  } else if (StartsWith(path, "materials/")) {
    if (auto* materials = rf::MaterialLibrary::Current()) materials->Get(path, issues);
  } else {
    host.CheckSceneFile(path, issues);
  }
}

}  // namespace

std::vector<rf::reflect::Issue> CheckSavedFiles(rf::Host& host,
                                                const std::vector<std::string>& changed,
                                                const std::string& scene_file,
                                                const std::string& level_file) {
  std::vector<rf::reflect::Issue> issues;
  // Templates that place a changed one are cached too, so the whole cache goes; so do the
  // materials, or a level would be checked against the material as it was before its save.
  host.Templates().Clear();
  if (auto* materials = rf::MaterialLibrary::Current()) materials->Clear();
  std::vector<std::string> files = changed;
  files.push_back(level_file);
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  for (const std::string& path : files) {
    if (IsDataFile(path) && path != scene_file) CheckSavedFile(host, path, issues);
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

void HotReload::LogProblems(const std::vector<rf::reflect::Issue>& issues) const {
  std::string text;
  for (size_t i = 0; i < issues.size() && i < kLogLines; ++i) text += "\n" + issues[i].ToString();
  if (issues.size() > kLogLines)
    text += "\n... and " + std::to_string(issues.size() - kLogLines) + " more problems";
  rf::log::Error("hot reload: the running scene stays:" + text);
}

HotReload::Result HotReload::Poll(rf::Host& host, const std::string& scene_file,
                                  rf::FileWatch::Clock::time_point now) {
  std::vector<std::string> changed = watch_.Poll(now);
  std::erase_if(changed, [](const std::string& path) { return !IsDataFile(path); });
  if (changed.empty()) return Result::Nothing;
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
               " more problems (the log lists the first " + std::to_string(kLogLines) + ")";
  if (!issues.empty()) {
    LogProblems(issues);
    return Result::Broken;
  }
  if (changed.size() == 1 && changed.front() == kSceneIndex) {
    rf::log::Info(std::string("hot reload: ") + kSceneIndex +
                  " is fine; the scene list is read at launch, so a changed one takes a restart");
    return Result::Checked;
  }
  rf::log::Info("hot reload: " + changed.front() +
                (changed.size() > 1 ? " and " + std::to_string(changed.size() - 1) + " more" : ""));
  return Result::Reload;
}

}  // namespace rowfire
