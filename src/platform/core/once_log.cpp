/*
 * Remembers the keys already reported and passes a message to the log only when its key is new.
 * The two-part Error and Warning build "where: problem" and use the whole text as the key, so the
 * same problem in two places is logged twice. The shared host log is a static that the reset
 * registry empties.
 */
#include "platform/core/once_log.h"

#include <algorithm>

#include "platform/core/static_reset.h"

namespace rf {
namespace {

OnceLog& HostLog() {
  static OnceLog log;
  return log;
}

void ForgetHostLog() {
  HostLog() = OnceLog();
}

}  // namespace

bool OnceLog::Said(std::string_view key) const {
  return std::find(said_.begin(), said_.end(), key) != said_.end();
}

bool OnceLog::Report(LogLevel level, std::string_view key, std::string_view message) {
  // The level is not part of the key: a text first given as a warning is not logged again as an
  // error.
  if (Said(key)) return false;
  said_.emplace_back(key);
  switch (level) {
    case LogLevel::Debug:
      log::Debug(message);
      break;
    case LogLevel::Info:
      log::Info(message);
      break;
    case LogLevel::Warning:
      log::Warning(message);
      break;
    case LogLevel::Error:
      log::Error(message);
      break;
  }
  return true;
}

void OnceLog::Error(std::string_view where, std::string_view problem) {
  const std::string message = std::string(where) + ": " + std::string(problem);
  Report(LogLevel::Error, message, message);
}

void OnceLog::Warning(std::string_view where, std::string_view problem) {
  const std::string message = std::string(where) + ": " + std::string(problem);
  Report(LogLevel::Warning, message, message);
}

std::string OnNode(std::string_view type, std::string_view node_name) {
  return std::string(type) + " on \"" + std::string(node_name) + "\"";
}

std::string InPreference(std::string_view key) {
  return "preference \"" + std::string(key) + "\"";
}

OnceLog& OnceLog::ForHost() {
  // Repeating this on each call is harmless, because the registry ignores a function it already
  // holds.
  RegisterStaticReset(&ForgetHostLog);
  return HostLog();
}

}  // namespace rf
