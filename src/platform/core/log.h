#pragma once
// Diagnostic log of the game and the host layer (spdlog underneath). Warnings and errors are
// the two levels the game reports problems at; tests can capture every line.
#include <string>
#include <string_view>
#include <vector>

namespace rf {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
};

namespace log {
void Debug(std::string_view text);
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);

// Lowest level that is printed (lines below it are still captured). Default Info.
void SetPrintLevel(LogLevel level);

// Starts keeping every line in memory, for tests and tools; StopCapture drops them.
void StartCapture();
void StopCapture();
const std::vector<LogLine>& Captured();
// Number of captured lines at `level` that contain `needle`.
int CountCaptured(LogLevel level, std::string_view needle);
}  // namespace log

}  // namespace rf
