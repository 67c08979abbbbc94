#pragma once
// The colour of a finish road section's walls: the road places its sections one after another,
// and each section takes the next colour of the list (the entry section, with no walls, takes the
// first), so rising health reads as a change of colour too. On the section template's root.
#include <vector>

#include "platform/scene/node.h"

namespace rowfire {

class WallPalette : public rf::Component {
 public:
  std::vector<rf::Color> colors;  // editor-set; the walls keep their own colour when empty

  void Start() override;

  // The colour of the section that is the `index`-th of its kind under its parent.
  const rf::Color* ColorAt(size_t index) const;
};

}  // namespace rowfire
