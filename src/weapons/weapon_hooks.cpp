#include "weapons/weapon_hooks.h"

namespace rowfire {

void CheckMergeAllOn(rf::Node*) {}

}  // namespace rowfire
