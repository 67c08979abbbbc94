#include "autoplay/pilot_input.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/operations.h"

namespace rowfire::autoplay {
namespace {

// Where the finger goes down: the middle of the lower half, clear of every control in a run.
constexpr float kPressX = 0.5f, kPressY = 0.3f;
constexpr float kEdge = 0.05f;  // of the screen's width
constexpr float kGain = 6.0f;   // sideways speed asked per unit of distance to the target
constexpr float kMaxSpeed = 12.0f;
constexpr float kCloseEnough = 0.05f;
constexpr const char* kStartCall = "EX_GameManager.StartGame";

}  // namespace

float PilotInput::DragFor(const RowView& row, float target) {
  const float want = std::clamp((target - row.x) * kGain, -kMaxSpeed, kMaxSpeed);
  // A held drag of d pixels a frame moves the row at d x sideways^2 (plus the floor's push).
  const float per_pixel = std::max(row.sideways * row.sideways, 1e-3f);
  return (want - row.push) / per_pixel;
}

void PilotInput::PollInput(rf::InputState& in) {
  if (start_pending_) {
    start_pending_ = false;
    rf::BoundCall call;
    if (rf::operations::Parse(kStartCall, call)) rf::operations::Invoke(call);
  }
  const TrackView view = reader_.Read(kLookAhead);
  const auto target = pilot_.Target(view, static_cast<float>(rf::Time::GameTime()));
  last_target_ = target;
  last_seen_ = view.things.size();
  if (!target) return Release(in);
  const bool there = std::abs(*target - view.row.x) < kCloseEnough;
  if (there && view.row.push == 0.0f) return Release(in);
  Hold(in, there ? -view.row.push / std::max(view.row.sideways * view.row.sideways, 1e-3f)
                 : DragFor(view.row, *target));
}

void PilotInput::Hold(rf::InputState& in, float dx) {
  if (!held_) {
    held_ = true;
    pointer_ = rf::Vec2(kPressX, kPressY) * in.screen_size;
    in.pointer_down = true;
  }
  // A finger that reaches the edge of the screen lifts and swipes again from the middle.
  const float x = pointer_.x + dx;
  if (x < kEdge * in.screen_size.x || x > (1.0f - kEdge) * in.screen_size.x) return Release(in);
  pointer_.x = x;
  in.pointer_held = true;
  in.pointer_position = pointer_;
  in.touch_count += 1;
  in.touch_delta += rf::Vec2(dx, 0.0f);
}

void PilotInput::Release(rf::InputState& in) {
  if (!held_) return;
  held_ = false;
  in.pointer_held = false;
  in.pointer_up = true;
  in.pointer_position = pointer_;
}

}  // namespace rowfire::autoplay
