#pragma once
// Inside the tween module: the pooled tween records and the property math of each tween kind.
// Hot data (read every frame) and cold data (callbacks, ids, shake paths) live in separate arrays
// so the per-frame walk touches as little memory as possible.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/tween/shake_path.h"
#include "platform/tween/tween_manager.h"

namespace rf::tween_detail {

enum class IdKind : unsigned char { None, String, Int };

// A string id kept in the record itself up to kInline characters (the game's ids are far
// shorter), so that naming a tween in a warm pool allocates nothing; longer ones use the heap.
class InlineId {
 public:
  static constexpr size_t kInline = 62;
  void assign(std::string_view id) {
    size_ = static_cast<uint32_t>(id.size());
    if (id.size() <= kInline)
      std::copy(id.begin(), id.end(), chars_.begin());
    else
      long_.assign(id);
  }
  void clear() { size_ = 0; }
  std::string_view view() const {
    return size_ <= kInline ? std::string_view(chars_.data(), size_) : std::string_view(long_);
  }
  bool operator==(std::string_view other) const { return view() == other; }

 private:
  uint32_t size_ = 0;
  std::array<char, kInline> chars_{};
  std::string long_;
};

struct HotRecord {
  uint32_t generation = 0;
  bool live = false;
  bool started = false;           // the start value has been read
  bool skip_birth_frame = false;  // started from game code inside a tween callback
  bool snapping = false;
  bool in_user_call = false;        // its getter or setter is running
  bool complete_requested = false;  // completed from inside that call; finished once it returns
  TweenKind kind = TweenKind::Value;
  unsigned char axis = 0;
  IdKind id_kind = IdKind::None;
  TweenOptions options;
  int int_id = 0;
  float duration = 0.0f;
  double inverse_duration = 0.0;  // multiplies instead of divides in the per-frame path
  long born_frame = 0;
  uint64_t born_advance = 0;
  double waited = 0.0;   // time spent in the delay
  double elapsed = 0.0;  // time since the delay ended
  TweenTarget target;
  // Kind-dependent: the start value, the end value, the change per unit of eased progress, and
  // extras (the start quaternion of rotations, the power and count of jumps).
  Vec4 from{0.0f};
  Vec4 to{0.0f};
  Vec4 change{0.0f};
  Vec4 aux{0.0f};
};

struct ColdRecord {
  TweenCallback on_complete;
  ValueGetter getter;
  ValueSetter setter;
  InlineId id;
  std::unique_ptr<ShakePath> shake;
};

struct Chunk {
  std::array<HotRecord, TweenManager::kChunkSize> hot;
  std::array<ColdRecord, TweenManager::kChunkSize> cold;
};

inline bool IsNodeKind(TweenKind kind) {
  return kind != TweenKind::Value;
}

// Reads the start value from the node and fixes the end (relative, shortest way).
void BeginNode(HotRecord& r, Node& node);
// The same for a value tween, from the getter's current value.
void BeginValue(HotRecord& r, const Vec4& current);
// Sets the property at eased progress e of the current cycle.
void ApplyNode(const HotRecord& r, const ShakePath* shake, Node& node, float e);
Vec4 ValueAt(const HotRecord& r, float e);
// Sets the exact final value: the end, or the start when the loops end there (even yoyo).
void ApplyNodeEnd(const HotRecord& r, Node& node, bool on_start);
Vec4 ValueEnd(const HotRecord& r, bool on_start);

}  // namespace rf::tween_detail
