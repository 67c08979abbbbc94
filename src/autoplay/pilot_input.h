#pragma once
// The autopilot's hands: a host input module that presses start once and then drags the
// pointer sideways the way a player's swipe does, towards the x its pilot picks each frame; at
// the edge of the screen the finger lifts and starts a new swipe.
#include "autoplay/pilot.h"
#include "autoplay/track_view.h"
#include "platform/host.h"

namespace rowfire::autoplay {

class PilotInput : public rf::Subsystem {
 public:
  PilotInput(Policy policy, uint64_t seed) : pilot_(policy, seed) {}

  // Presses the start control's operation at the next input step.
  void PressStart() { start_pending_ = true; }
  void PollInput(rf::InputState& in) override;
  // What the pilot asked for at the last input step (nothing: it let go).
  std::optional<float> LastTarget() const { return last_target_; }
  size_t LastSeen() const { return last_seen_; }

  // The sideways drag in pixels for this frame that heads the row from `row` to `target`.
  static float DragFor(const RowView& row, float target);

 private:
  void Hold(rf::InputState& in, float dx);
  void Release(rf::InputState& in);

  Pilot pilot_;
  TrackReader reader_;
  std::optional<float> last_target_;
  size_t last_seen_ = 0;
  bool start_pending_ = false;
  bool held_ = false;
  rf::Vec2 pointer_{0.0f};
};

}  // namespace rowfire::autoplay
