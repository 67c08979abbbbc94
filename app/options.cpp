/*
 * Sorts command-line arguments into switches, flag/value pairs and positionals, then answers
 * lookups from those lists. Parsing and Int report failure through one shared error string, so a
 * caller makes its Int calls first and tests ok() afterwards. The seed and output path helpers
 * hold no state.
 */
#include "app/options.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>

namespace rowfire::app {

Flags::Flags(const std::vector<std::string>& args, std::vector<std::string> valued,
             std::vector<std::string> switches) {
  auto is = [](const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      positional_.push_back(a);
      continue;
    }
    if (is(switches, a)) {
      switches_set_.push_back(a);
    } else if (is(valued, a)) {
      // The next argument is taken whatever it looks like, so "--seed -5" stores "-5" and a
      // following flag name would become the value.
      if (i + 1 >= args.size()) {
        error_ = "flag " + a + " needs a value";
        return;
      }
      values_.emplace_back(a, args[++i]);
    } else {
      error_ = "unknown flag " + a;
      return;
    }
  }
}

bool Flags::Has(const std::string& name) const {
  return std::find(switches_set_.begin(), switches_set_.end(), name) != switches_set_.end() ||
         Value(name).has_value();
}

std::optional<std::string> Flags::Value(const std::string& name) const {
  // Searched from the back, so the last of a repeated flag wins.
  for (auto it = values_.rbegin(); it != values_.rend(); ++it)
    if (it->first == name) return it->second;
  return std::nullopt;
}

std::optional<int64_t> Flags::Int(const std::string& name, int64_t min, int64_t max) {
  auto text = Value(name);
  // An absent flag is no error; the caller picks the default.
  if (!text) return std::nullopt;
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
  // The whole text must be consumed: "12x" stops early, "" and "+5" do not parse, and a number too
  // big for int64_t sets ec.
  if (ec != std::errc() || end != text->data() + text->size() || v < min || v > max) {
    error_ = "flag " + name + " takes a whole number from " + std::to_string(min) + " to " +
             std::to_string(max) + ", not \"" + *text + "\"";
    return std::nullopt;
  }
  return v;
}

uint64_t LaunchSeed(std::optional<int64_t> flag) {
  if (flag) return static_cast<uint64_t>(*flag);
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // Kept in the range --seed accepts, so the logged seed can always be given back.
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) &
         static_cast<uint64_t>(INT64_MAX);
}

std::string OutputFileProblem(const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path path(file);
  if (fs::is_directory(path, ec)) return "is a folder";
  // A bare "out.json" has no parent path, so the current folder is checked.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, ec)) return "the folder " + folder.string() + " does not exist";
  if (access(folder.c_str(), W_OK) != 0)
    return "the folder " + folder.string() + " is not writable";
  // A file that does not exist yet needs only the writable folder.
  if (fs::exists(path, ec) && access(path.c_str(), W_OK) != 0) return "the file is not writable";
  return "";
}

}  // namespace rowfire::app
