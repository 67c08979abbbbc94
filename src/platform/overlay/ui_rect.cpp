/*
 * Reads and writes a rectangle's position through its node and hit-tests the last layout.
 */
#include "platform/overlay/ui_rect.h"

namespace rf {

Vec2 UiRect::AnchoredPosition() const {
  return Vec2(GetNode()->LocalPosition());
}

void UiRect::SetAnchoredPosition(const Vec2& p) {
  const Vec3 old = GetNode()->LocalPosition();
  GetNode()->SetLocalPosition(Vec3(p, old.z));
}

bool UiRect::Contains(Vec2 p) const {
  // The strict width test rejects an empty rectangle, which would otherwise contain its own
  // corner.
  return p.x >= screen_min_.x && p.x <= screen_max_.x && p.y >= screen_min_.y &&
         p.y <= screen_max_.y && screen_max_.x > screen_min_.x;
}

}  // namespace rf
