#pragma once
// A weak handle to one tween, and the builder calls that configure it right after it is created:
//   rf::Tween::MoveLocalX(node, 0.5f, 0.3f).Ease(rf::Ease::OutQuad).Relative().Loops(2,
//   rf::Loop::Yoyo)
//       .Delay(0.1f).Id("fire").OnComplete([] { ... });
// Configure a tween before its first update (the frame after it was created at the latest); a
// handle whose tween has ended reads as inactive and its calls do nothing. Handles belong to the
// tween module of the current host.
#include <cstdint>
#include <string_view>

#include "platform/tween/ease.h"
#include "platform/tween/inline_function.h"

namespace rf {

enum class Loop : unsigned char {
  Restart,  // every cycle runs from the start value to the end value
  Yoyo,     // cycles alternate direction: 2 loops go there and back
};

// Completion callbacks: captures up to 48 bytes are stored without a heap allocation.
using TweenCallback = InlineFunction<void(), 48>;

// Settings of a tween that the builder calls change.
struct TweenOptions {
  Ease ease = kDefaultEase;
  Loop loop = Loop::Restart;
  bool relative = false;  // end = start + the given value, fixed when the tween starts
  int loops = 1;          // whole cycles of the duration; -1 loops forever
  float delay = 0.0f;     // seconds of game time before the first cycle
};

class TweenHandle {
 public:
  TweenHandle() = default;

  TweenHandle Ease(::rf::Ease ease) const;
  TweenHandle Relative(bool relative = true) const;
  // `count` whole cycles (-1: forever; 0 or less than -1 count as 1).
  TweenHandle Loops(int count, Loop mode = Loop::Restart) const;
  // Negative delays count as 0.
  TweenHandle Delay(float seconds) const;
  // A tween has at most one id: a string id or an int id; setting one drops the other. String ids,
  // int ids and targets never match each other.
  TweenHandle Id(std::string_view id) const;
  TweenHandle Id(int id) const;
  // Runs once, after the end value is set; the tween counts as removed while it runs.
  TweenHandle OnComplete(TweenCallback callback) const;

  // Running or waiting in its delay.
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }
  // Same as Tweens::Complete / Tweens::Kill on this one tween; 1 if it did something.
  int Complete() const;
  int Kill() const;

  bool operator==(const TweenHandle&) const = default;

 private:
  friend class TweenManager;
  TweenHandle(uint32_t slot, uint32_t generation) : slot_(slot + 1), generation_(generation) {}
  TweenOptions* Options() const;

  uint32_t slot_ = 0;  // slot + 1; zero is the empty handle
  uint32_t generation_ = 0;
};

}  // namespace rf
