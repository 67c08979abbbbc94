// rowfire autoplay [--level N] [--seed S] [--policy best|random|none] [--upgrades fresh|mid|late]
// [--frames F]: the autopilot plays one level headless and prints the outcome on one line.
#include "autoplay/autoplay.h"

#include <cstdio>

#include "app/commands.h"
#include "app/options.h"
#include "platform/core/log.h"

namespace rowfire::app {
namespace {

// Ends in its own newline, since Refuse prints it last and adds none.
constexpr const char* kUsage =
    "usage: rowfire autoplay [--level N] [--seed S] [--policy best|random|none] "
    "[--upgrades fresh|mid|late] [--frames F] [--trace]\n";

// Gives 2 for a command line that cannot be used, apart from the 1 of a run that ends in "error".
// It writes to stderr, so stdout carries nothing but the outcome line.
int Refuse(const std::string& why) {
  std::fprintf(stderr, "rowfire autoplay: %s\n%s", why.c_str(), kUsage);
  return 2;
}

// A flag that is not given leaves the default in `options` untouched. On false, `why` holds the
// text for Refuse, and `options` may be partly filled.
bool ReadAutoplayFlags(Flags& flags, autoplay::AutoplayOptions& options, std::string& why) {
  // The upper limits for level and frames fit an int, which the casts below count on.
  const auto level = flags.Int("--level", 1, 1'000'000);
  const auto seed = flags.Int("--seed", 0, INT64_MAX);
  const auto frames = flags.Int("--frames", 1, 100'000'000);
  // The comma expression stores the message first, then returns false.
  if (!flags.ok()) return why = flags.error(), false;
  if (level) options.level = static_cast<int>(*level);
  if (seed) options.seed = static_cast<uint64_t>(*seed);
  if (frames) options.max_frames = static_cast<int>(*frames);
  options.trace = flags.Has("--trace");
  if (auto p = flags.Value("--policy"); p && !autoplay::ParsePolicy(*p, options.policy))
    return why = "--policy is best, random or none, not \"" + *p + "\"", false;
  if (auto u = flags.Value("--upgrades"); u && !autoplay::ParseUpgrades(*u, options.upgrades))
    return why = "--upgrades is fresh, mid or late, not \"" + *u + "\"", false;
  return true;
}

}  // namespace

int Autoplay(const std::vector<std::string>& args) {
  Flags flags(args, {"--level", "--seed", "--policy", "--upgrades", "--frames"}, {"--trace"});
  autoplay::AutoplayOptions options;
  std::string why;
  if (!ReadAutoplayFlags(flags, options, why)) return Refuse(why);
  if (!flags.Positional().empty()) return Refuse("unexpected argument " + flags.Positional()[0]);
  rf::log::SetPrintLevel(rf::LogLevel::Error);  // the game's own warnings would bury the line
  const autoplay::AutoplayOutcome outcome = autoplay::RunAutoplay(options);
  std::printf("%s\n", autoplay::FormatOutcome(outcome).c_str());
  // A lost or timed-out run is still a valid outcome and exits 0.
  return outcome.result == "error" ? 1 : 0;
}

}  // namespace rowfire::app
