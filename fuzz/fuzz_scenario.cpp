// The script parser of `rowfire run` and `--script`: bytes parsed as JSON and read as a
// scenario (events, calls checked against the game's operations, typed preferences, dumps), and
// the call syntax on its own.
#include <cstdint>
#include <string>
#include <string_view>

#include "scenario/scenario.h"
#include "platform/reflect/operations.h"
#include "platform/reflect/template_library.h"
#include "scratch_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static const bool quiet = (rf::fuzz::QuietLog(), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);

  std::vector<rf::reflect::Issue> issues;
  rf::reflect::Json json;
  if (rf::reflect::ParseText(text, "script.json", json, issues)) {
    rowfire::Scenario scenario;
    if (rowfire::Scenario::Parse(json, "script.json", scenario, issues)) {
      // A flag may shorten the run afterwards; the check must hold for any frame count.
      scenario.frames = 1;
      scenario.CheckFrames("script.json", issues);
    }
  }
  for (const auto& issue : issues) issue.ToString();

  rf::BoundCall call;
  if (rf::operations::Parse(std::string(text), call)) {
    std::string why;
    rf::operations::Check(call, why);
  }
  return 0;
}
