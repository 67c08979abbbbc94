#pragma once
// A text label on the overlay, inside its node's layout rectangle. Font sizes are in layout
// units (pixels of the canvas' reference resolution).
#include "platform/render/text_label.h"

namespace rf {

class UiText : public TextLabel {
 public:
  bool raycastTarget = false;
};

}  // namespace rf
