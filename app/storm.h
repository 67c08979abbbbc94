#pragma once
// rowfire storm [G R T]: the bullet-storm workload. G shooters fire R bullets a second each
// through T trigger targets for 3600 physics steps, headless, through the real host, and one line
// of figures is printed. Defaults 12 20 60.
#include <string>
#include <vector>

namespace rowfire::app {

int Storm(const std::vector<std::string>& args);

}  // namespace rowfire::app
