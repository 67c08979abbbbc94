#include "player/swipe.h"

namespace rowfire {

rf::Vec2 SwipeDelta(rf::Vec2 pixels, float screen_width, float frame_time) {
  // A screen or frame with no size yet (the first frame of a page) steers as the reference does.
  const float width = screen_width > 0.0f ? kSwipeReferenceWidth / screen_width : 1.0f;
  const float time = frame_time > 0.0f ? kSwipeReferenceStep / frame_time : 1.0f;
  return pixels * (width * time);
}

}  // namespace rowfire
