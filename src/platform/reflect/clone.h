#pragma once
// Copies a node tree: names, tags, active flags, transforms and every component with its
// registered fields. References between objects inside the tree are redirected to the copies;
// references to objects outside it are kept. The copy is detached (not in any scene).
#include <memory>

#include "platform/scene/node.h"

namespace rf::reflect {

std::unique_ptr<Node> CloneTree(const Node& source);

}  // namespace rf::reflect
