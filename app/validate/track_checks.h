#pragma once
// What a weapon door set, a gun door or a crate cannot work without, for `rowfire validate`:
// the names of its editor-set references that are empty (missing, null or naming nothing), and
// of its lists that hold fewer than one entry per gun door or an empty entry.
#include <string>
#include <vector>

namespace rf {
class Component;
}

namespace rowfire {

std::vector<std::string> MissingTrackReferences(const rf::Component& component);

}  // namespace rowfire
