#pragma once
// The finger's movement of one frame as the row steers by it: in pixels of a screen 540 px wide,
// per 1/60 s. A phone's dense or narrow screen and a slow frame rate then steer as the desktop
// window does at 540 x 960 and 60 frames a second, where the movement passes through unchanged.
#include "platform/scene/node.h"

namespace rowfire {

inline constexpr float kSwipeReferenceWidth = 540.0f;
inline constexpr float kSwipeReferenceStep = 1.0f / 60.0f;

// `pixels`: moved this frame in drawable pixels; `screen_width`: the drawable's width in the same
// pixels; `frame_time`: the real time the frame covers, in seconds.
rf::Vec2 SwipeDelta(rf::Vec2 pixels, float screen_width, float frame_time);

}  // namespace rowfire
