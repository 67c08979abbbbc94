#pragma once
// The pop-in of a gun attachment: each time its node is enabled it grows from `fromScale` times
// its rest scale back to the rest scale (the scale it had when created). A gun that loads its
// attachments completes the tweens on the attachment nodes, so they show at rest at once.
#include "platform/scene/node.h"
#include "platform/tween/ease.h"

namespace rowfire {

class AttachmentTween : public rf::Component {
 public:
  // Editor-set.
  float duration = 0.35f;
  float fromScale = 0.01f;
  rf::Ease ease = rf::Ease::OutBack;

  void Awake() override { restScale_ = GetNode()->LocalScale(); }
  void OnEnable() override;

 private:
  rf::Vec3 restScale_{1.0f};
};

}  // namespace rowfire
