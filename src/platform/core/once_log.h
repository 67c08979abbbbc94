#pragma once
// A log that says each problem once. Bad data met in the frame loop (a missing reference read
// every shot, a table too short for a level) would otherwise repeat the same line every frame.
// Keep one per object for problems of that object, or use ForHost() for problems of the data as
// a whole.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace rf {

class OnceLog {
 public:
  // Logs `message` at `level` unless this log had `key` before; true when it was logged now.
  bool Report(LogLevel level, std::string_view key, std::string_view message);
  // The problem is its own key.
  void Error(std::string_view problem) { Report(LogLevel::Error, problem, problem); }
  void Warning(std::string_view problem) { Report(LogLevel::Warning, problem, problem); }
  // "<where>: <problem>", once per message. Every data problem of the game uses this one
  // shape; `where` comes from the helpers below or is a file with its JSON pointer.
  void Error(std::string_view where, std::string_view problem);
  void Warning(std::string_view where, std::string_view problem);

  bool Said(std::string_view key) const;

  // The log of the current host: emptied whenever a host is created.
  static OnceLog& ForHost();

 private:
  std::vector<std::string> said_;  // a handful at most: data problems are few
};

// The "where" of a problem: `Type on "node"` for a component (`Type.Operation on "node"` for
// one of its operations), `preference "key"` for a stored value.
std::string OnNode(std::string_view type, std::string_view node_name);
std::string InPreference(std::string_view key);

}  // namespace rf
