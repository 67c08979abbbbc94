#pragma once
// Command-line flags shared by the commands: "--name value" pairs and bare switches.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rowfire::app {

class Flags {
 public:
  // `valued` lists the flags that take a value; `switches` those that do not.
  Flags(const std::vector<std::string>& args, std::vector<std::string> valued,
        std::vector<std::string> switches);
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  bool Has(const std::string& name) const;
  std::optional<std::string> Value(const std::string& name) const;
  // A whole number in [min, max]; sets the error naming the flag otherwise.
  std::optional<int64_t> Int(const std::string& name, int64_t min, int64_t max);
  const std::vector<std::string>& Positional() const { return positional_; }

 private:
  std::vector<std::pair<std::string, std::string>> values_;
  std::vector<std::string> switches_set_;
  std::vector<std::string> positional_;
  std::string error_;
};

// The random seed of a launch: `flag` when given, else one from the clock, so that a player past
// the end of the level order does not meet the same "random" level first on every launch.
uint64_t LaunchSeed(std::optional<int64_t> flag);

// Why a file could not be written at `file` (its folder missing or not writable, a folder in its
// place); empty when it can. Checked before the work, so a long run is not lost at its end.
std::string OutputFileProblem(const std::string& file);

}  // namespace rowfire::app
