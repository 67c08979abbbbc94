/*
 * Sends each line to a stderr logger and, while capturing is on, also keeps a copy in memory for
 * tests to search. The four level functions go through Write, which does both steps; the logger
 * and the captured lines sit in one static state built on first use. The copy is made before the
 * logger applies its level, so a Debug line is captured although the default level does not print
 * it.
 */
#include "platform/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>

namespace rf::log {
namespace {

struct State {
  std::shared_ptr<spdlog::logger> logger;
  bool capturing = false;
  std::vector<LogLine> captured;
};

State& SharedState() {
  // spdlog registers the logger under its name and throws when that name is taken, so creation
  // happens once, in the static's initializer.
  static State s = [] {
    State st;
    st.logger = spdlog::stderr_color_mt("rowfire");
    st.logger->set_pattern("[%l] %v");
    st.logger->set_level(spdlog::level::info);
    return st;
  }();
  return s;
}

// Lines may come from a writer thread (the analytics file) while the game thread logs.
std::mutex& CaptureMutex() {
  static std::mutex mutex;
  return mutex;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return spdlog::level::debug;
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

void Write(LogLevel level, std::string_view text) {
  State& s = SharedState();
  if (s.capturing) {
    std::lock_guard lock(CaptureMutex());
    s.captured.push_back({level, std::string(text)});
  }
  // The text goes in as an argument, not as the format string, so braces in it print unchanged.
  s.logger->log(ToSpd(level), "{}", text);
}

}  // namespace

void Debug(std::string_view text) {
  Write(LogLevel::Debug, text);
}
void Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Warning(std::string_view text) {
  Write(LogLevel::Warning, text);
}
void Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

void SetPrintLevel(LogLevel level) {
  SharedState().logger->set_level(ToSpd(level));
}

void StartCapture() {
  SharedState().capturing = true;
  SharedState().captured.clear();
}

void StopCapture() {
  SharedState().capturing = false;
  SharedState().captured.clear();
}

const std::vector<LogLine>& Captured() {
  return SharedState().captured;
}

int CountCaptured(LogLevel level, std::string_view needle) {
  int n = 0;
  for (const LogLine& line : SharedState().captured)
    if (line.level == level && line.text.find(needle) != std::string::npos) ++n;
  return n;
}

}  // namespace rf::log
