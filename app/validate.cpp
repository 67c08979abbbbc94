// rowfire validate: reads every data file the way the game would and reports every problem.
#include <cstdio>

#include "app/commands.h"
#include "app/validate/validator.h"
#include "game/game_host.h"
#include "platform/host.h"

namespace rowfire::app {

int Validate(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "rowfire validate: takes no arguments\n");
    return 2;
  }
  RegisterAllTypes();
  rf::Host host;
  const validate::Summary summary = validate::ValidateData(host);
  for (const auto& issue : summary.issues) std::printf("%s\n", issue.ToString().c_str());
  std::printf("%d files checked, %zu problems\n", summary.files, summary.issues.size());
  return summary.issues.empty() ? 0 : 1;
}

}  // namespace rowfire::app
