#pragma once
// What the row and the track learn of the guns' merging without knowing the gun's class.
namespace rf {
class Node;
}

namespace rowfire {

// Merges equal guns anywhere in the row whose first gun is `first_gun` (a merge gate, the
// developer shortcut): one pair now, the chain after it by itself.
void CheckMergeAllOn(rf::Node* first_gun);

// True while the gun on `gun` takes part in a merge (the row layout leaves it alone).
bool IsMerging(const rf::Node& gun);

}  // namespace rowfire
