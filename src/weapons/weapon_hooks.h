#pragma once
// What the run asks of a gun before the weapon subsystem's merging exists.
namespace rf {
class Node;
}

namespace rowfire {

// Merges every pair of equal guns in the row (developer shortcut); no merging yet.
void CheckMergeAllOn(rf::Node* first_gun);

// True while the gun on `gun` takes part in a merge (the row layout leaves it alone).
bool IsMerging(const rf::Node& gun);

}  // namespace rowfire
