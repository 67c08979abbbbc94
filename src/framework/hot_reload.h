#pragma once
// Reloading the running scene when a level, template, material or scene file under the data
// folder is saved. The saved files are loaded first: a broken save keeps the running scene, and its
// problems stay in Error() until a good save.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/file_watch.h"
#include "platform/host.h"

namespace rowfire {

class HotReload {
 public:
  // Checked: the saves are fine and nothing running uses them (the scene list, read at launch).
  enum class Result { Nothing, Reload, Broken, Checked };

  explicit HotReload(const std::filesystem::path& data_root);
  bool Active() const { return watch_.Active(); }

  // Once a frame, never blocking. `scene_file` is the running scene's data path, checked too
  // since it may place a changed template. Reload: reload the scene now, the host's template
  // cache already holds the new files.
  Result Poll(rf::Host& host, const std::string& scene_file,
              rf::FileWatch::Clock::time_point now = rf::FileWatch::Clock::now());
  // The problems of the last broken save, one per line; empty after a good one.
  const std::string& Error() const { return error_; }
  // What the screen shows of them: the first few, and how many more there are.
  const std::string& Notice() const { return notice_; }
  static constexpr size_t kNoticeLines = 3;

 private:
  void LogProblems(const std::vector<rf::reflect::Issue>& issues) const;

  rf::FileWatch watch_;
  std::string error_;
  std::string notice_;
};

// The problems of the saved data files (paths relative to the data folder), of the scene and of
// the level it plays (`level_file`, empty for none: a saved template may break a level that
// places it); files that are not levels, templates or scenes are left out.
std::vector<rf::reflect::Issue> CheckSavedFiles(rf::Host& host,
                                                const std::vector<std::string>& changed,
                                                const std::string& scene_file,
                                                const std::string& level_file = "");

// The data path of the level file the running scene plays, or "" when it plays none.
std::string RunningLevelFile(rf::Host& host);

}  // namespace rowfire
