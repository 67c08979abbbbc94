#pragma once
// The tween module of a host: owns every running tween and advances them all at frame step 5 by
// the scaled frame time. Game code uses the rf::Tween and rf::Tweens functions (tween.h), which
// reach the module of the current host; this class is their engine.
//
// Behaviour (where the tween semantics leave a choice, the choice is noted here):
// - The start value is read at the first update after the delay (or by Complete); a relative end
//   is fixed then. Delay leftovers carry into the first cycle. Times within 10 microseconds of a
//   boundary count as reached, so a 0.1 s tween ends on the 6th frame of 1/60 s.
// - Advance(0) does nothing at all: time scale 0 freezes every tween, even one of duration 0.
// - A tween whose target is destroyed is dropped silently at its next update, and also when a
//   Complete reaches it (it is not counted). Target-less value tweens run until they end.
// - Callbacks, getters and setters may start, complete and kill tweens. A tween started while one
//   of them runs does not advance in the frame that started it; tweens started elsewhere (an
//   Update) advance in the same frame. A tween counts as removed while its completion runs.
// - Complete(group) runs the completions in start order, over the tweens that matched when it was
//   called: tweens started by those completions are left running. Tweens with infinite loops are
//   neither completed nor counted.
// - Yoyo cycles run backwards in time (the ease is mirrored), so 2 yoyo loops end on the start.
// - A tween of duration 0 completes on its next update whatever its loops.
// - Shakes draw their random path from the game's generator when they are created, and default to
//   Linear (their segments then last exactly as given); jumps use their ease as the horizontal
//   progress k (the default OutQuad gives the standard jump curve).
// - Rotations tween Euler angles: to a target the shortest way per axis, or relatively by the delta
//   as given. Yoyo rotations end on the exact start quaternion.
// - Records are pooled in chunks of 256 with stable addresses; starting a tween, advancing and
//   ending it allocate nothing once the pool is warm.
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/tween/inline_function.h"
#include "platform/tween/tween_handle.h"
#include "platform/tween/tween_target.h"

namespace rf {

struct ShakePath;
namespace tween_detail {
struct Chunk;
struct HotRecord;
struct ColdRecord;
}  // namespace tween_detail

enum class TweenKind : unsigned char {
  Position,           // world position (Vec3)
  LocalPosition,      // local position (Vec3)
  PositionAxis,       // one axis of the world position
  LocalPositionAxis,  // one axis of the local position
  Rotation,           // world Euler angles
  LocalRotation,      // local Euler angles
  Scale,              // local scale (Vec3)
  ScaleAxis,          // one axis of the local scale
  Value,              // a float / Vec2 / Vec3 / Color through a getter and setter
  Jump,               // world position along jumps
  LocalJump,          // local position along jumps
  ShakePosition,      // local position
  ShakeRotation,      // local Euler angles
};

// Values of every kind travel as Vec4 (a float in x, a Vec2 in xy, ...).
using ValueGetter = InlineFunction<Vec4(), 48>;
using ValueSetter = InlineFunction<void(const Vec4&), 48>;

// Which tweens a Complete / Kill / IsTweening call means.
struct TweenMatch {
  enum class By : unsigned char { All, Target, StringId, IntId, Handle };
  By by = By::All;
  TweenTarget target;
  std::string_view string_id;
  int int_id = 0;
  TweenHandle handle;

  static TweenMatch All() { return {}; }
  static TweenMatch Target(TweenTarget t) { return {By::Target, std::move(t), {}, 0, {}}; }
  static TweenMatch StringId(std::string_view id) { return {By::StringId, {}, id, 0, {}}; }
  static TweenMatch IntId(int id) { return {By::IntId, {}, {}, id, {}}; }
  static TweenMatch Handle(TweenHandle h) { return {By::Handle, {}, {}, 0, h}; }
};

struct ShakeSettings {
  float strength = 1.0f;
  int vibrato = 10;
  float randomness = 90.0f;  // degrees
  bool snapping = false;     // round the moved values to whole units
  bool fade_out = true;
};

class TweenManager final : public Subsystem {
 public:
  explicit TweenManager(Host& host);
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The module of the current host; Current() asserts that there is one.
  static TweenManager* CurrentOrNull();
  static TweenManager& Current();

  void Advance(float dt) override;

  // --- starting; the node kinds need a node target. `value` is the end value (or the delta of a
  // relative tween); `axis` picks x, y or z for the axis kinds.
  TweenHandle Start(TweenKind kind, Node* node, float duration, const Vec4& value, int axis = 0);
  TweenHandle StartValue(ValueGetter getter, ValueSetter setter, const Vec4& to, float duration,
                         TweenTarget key);
  TweenHandle StartJump(Node* node, bool local, const Vec3& end, float power, int jumps,
                        float duration);
  TweenHandle StartShake(Node* node, bool rotation, float duration, const ShakeSettings& shake);

  // --- matching; each returns how many tweens it completed / killed.
  int Complete(const TweenMatch& match);
  int Kill(const TweenMatch& match);
  bool IsTweening(const TweenMatch& match) const;

  size_t LiveCount() const { return live_; }
  size_t PoolCapacity() const { return chunks_.size() * kChunkSize; }

  // --- builder support (TweenHandle)
  TweenOptions* Options(TweenHandle handle);
  void SetId(TweenHandle handle, std::string_view id);
  void SetId(TweenHandle handle, int id);
  void SetOnComplete(TweenHandle handle, TweenCallback callback);

  static constexpr uint32_t kChunkSize = 256;

 private:
  using Chunk = tween_detail::Chunk;
  using HotRecord = tween_detail::HotRecord;
  using ColdRecord = tween_detail::ColdRecord;
  struct SlotRef {
    uint32_t index = 0;
    uint32_t generation = 0;
  };
  class UserCall;  // marks that game code runs (callbacks, getters, setters)
  class Scratch;   // a match list of its own for each nesting level of Complete / Kill

  HotRecord& Hot(uint32_t index) const;
  ColdRecord& Cold(uint32_t index) const;
  bool IsLive(SlotRef s) const;
  SlotRef FromHandle(TweenHandle h) const;
  TweenHandle ToHandle(SlotRef s) const { return TweenHandle(s.index, s.generation); }

  SlotRef Allocate(TweenKind kind, TweenTarget target, float duration);
  void Grow();
  void Release(SlotRef s);
  void Compact();

  // The node kinds get their node (resolved once per update), value tweens null. Each ends the
  // tween silently when its target is gone.
  bool TargetAlive(SlotRef s, Node*& node);
  void Step(SlotRef s, double dt);
  bool Begin(SlotRef s, Node* node);
  void ApplyProgress(SlotRef s, Node* node);
  void Finish(SlotRef s, Node* node);
  bool CompleteOne(SlotRef s);
  Node* NodeOf(const HotRecord& r) const;
  Vec4 CallGetter(SlotRef s);
  void CallSetter(SlotRef s, const Vec4& value);

  bool Matches(SlotRef s, const TweenMatch& match) const;
  void Collect(const TweenMatch& match, std::vector<SlotRef>& out) const;

  Host& host_;
  uint32_t first_generation_ = 1;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::vector<uint32_t> free_;   // free slots, reused last-in first-out
  std::vector<SlotRef> active_;  // start order; stale entries until compacted
  std::vector<std::unique_ptr<ShakePath>> spare_shakes_;
  std::deque<std::vector<SlotRef>> scratch_;  // deque: nested levels never move each other
  size_t scratch_depth_ = 0;
  size_t live_ = 0;
  size_t stale_ = 0;        // entries of active_ whose tween has ended
  bool iterating_ = false;  // Advance walks active_ by index: no compaction meanwhile
  int user_depth_ = 0;
  uint64_t advances_ = 0;
};

}  // namespace rf
