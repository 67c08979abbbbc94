#pragma once
// Keeps the "Lv." labels of a closed-up row apart: when a gun stands nearer to its left neighbour
// in the row than `minSpacing`, every second label of the row is lifted by `lift`, so two
// neighbours' labels never share a line. Sits on the label's node; the gun is its parent and the
// row the gun's parent. Only the label's local y moves, so its fade, scale and z tweens stay.
#include "platform/scene/node.h"

namespace rowfire {

class LabelStagger : public rf::Component {
 public:
  // Editor-set.
  float minSpacing = 0.6f;  // metres between neighbouring guns below which labels alternate
  float lift = 0.3f;        // metres the lifted labels rise

  void Awake() override;
  void LateUpdate() override;

  // The label's lift for the gun at `index` of a row whose nearest neighbours stand `spacing`
  // apart.
  static float LiftFor(size_t index, float spacing, float min_spacing, float lift);

 private:
  float rest_y_ = 0.0f;
};

}  // namespace rowfire
