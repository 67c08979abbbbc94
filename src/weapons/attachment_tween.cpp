/*
 * Restarts an attachment's growth on each enable, from restScale_ times fromScale up to
 * restScale_.
 */
#include "weapons/attachment_tween.h"

#include "platform/tween/tween.h"

namespace rowfire {

void AttachmentTween::OnEnable() {
  rf::Node* node = GetNode();
  // A running tween is finished first, or two would write the same scale.
  rf::Tweens::Complete(node);
  node->SetLocalScale(restScale_ * fromScale);
  rf::Tween::Scale(node, restScale_, duration).Ease(ease);
}

}  // namespace rowfire
