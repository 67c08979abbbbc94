/*
 * Fixed answers: CheckMergeAllOn does nothing and IsMerging is false for any node.
 */
#include "weapons/weapon_hooks.h"

namespace rowfire {

void CheckMergeAllOn(rf::Node*) {}

bool IsMerging(const rf::Node&) { return false; }

}  // namespace rowfire
