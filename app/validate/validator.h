#pragma once
// `rowfire validate` without its command line: reads every scene, template and level file of the
// data folder the way the game does and holds them to the rules in checks.h.
#include <vector>

#include "platform/reflect/codec_fwd.h"

namespace rf {
class Host;
}

namespace rowfire::validate {

struct Summary {
  std::vector<rf::reflect::Issue> issues;  // file, JSON path and reason of each problem
  int files = 0;                           // data files read
};

// The game's types must be registered (RegisterAllTypes).
Summary ValidateData(rf::Host& host);

}  // namespace rowfire::validate
