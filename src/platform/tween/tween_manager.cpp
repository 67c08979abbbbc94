#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/tween/tween_record.h"

namespace rf {

using tween_detail::IdKind;

namespace {

// Times this close to a boundary count as reached: float frame times add up to a hair under
// exact multiples (6 x 1/60 s vs 0.1 s).
constexpr double kTimeEpsilon = 1e-5;

constexpr uint32_t kSparePathsPerChunk = 32;  // shakes are a small share of the tweens
constexpr size_t kShakePoints = 64;           // vibrato x duration of the game's longest shake

uint32_t NextGenerationBase() {
  // Each module starts its generations elsewhere, so a handle kept from an earlier host never
  // resolves in a later one.
  static uint32_t base = 1;
  base += 1u << 20;
  return base;
}

// The module of the current host, cached: Host::Get hashes the type name on every call.
Host* cached_host = nullptr;
TweenManager* cached_manager = nullptr;

bool ReachedEnd(const tween_detail::HotRecord& r) {
  if (r.duration <= 0.0f) return true;
  if (r.options.loops < 0) return false;
  return r.elapsed + kTimeEpsilon >= static_cast<double>(r.duration) * r.options.loops;
}

bool EndsOnStart(const tween_detail::HotRecord& r) {
  return r.options.loop == Loop::Yoyo && r.options.loops > 0 && r.options.loops % 2 == 0;
}

// Eased progress within the current cycle; yoyo cycles of odd index run backwards. A boundary
// reached within the epsilon already belongs to the next cycle.
float Progress(const tween_detail::HotRecord& r) {
  const double cycles = r.elapsed * r.inverse_duration;
  if (r.options.loops == 1) return Evaluate(r.options.ease, static_cast<float>(cycles));
  const double cycle = std::floor(cycles + kTimeEpsilon * r.inverse_duration);
  const auto t = static_cast<float>(std::max(0.0, cycles - cycle));
  const bool backwards = r.options.loop == Loop::Yoyo && static_cast<int64_t>(cycle) % 2 == 1;
  return Evaluate(r.options.ease, backwards ? 1.0f - t : t);
}

}  // namespace

// Game code runs inside: tweens it starts wait for the next frame.
class TweenManager::UserCall {
 public:
  explicit UserCall(TweenManager& m) : m_(m) { ++m_.user_depth_; }
  ~UserCall() { --m_.user_depth_; }
  UserCall(const UserCall&) = delete;
  UserCall& operator=(const UserCall&) = delete;

 private:
  TweenManager& m_;
};

class TweenManager::Scratch {
 public:
  explicit Scratch(TweenManager& m) : m_(m) {
    if (m_.scratch_depth_ == m_.scratch_.size()) m_.scratch_.emplace_back();
    list = &m_.scratch_[m_.scratch_depth_++];
    list->clear();
  }
  ~Scratch() { --m_.scratch_depth_; }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::vector<SlotRef>* list = nullptr;

 private:
  TweenManager& m_;
};

TweenManager::TweenManager(Host& host) : host_(host), first_generation_(NextGenerationBase()) {}

TweenManager::~TweenManager() {
  if (cached_manager == this) {
    cached_manager = nullptr;
    cached_host = nullptr;
  }
}

TweenManager* TweenManager::CurrentOrNull() {
  Host* host = Host::CurrentOrNull();
  if (!host) return nullptr;
  if (host == cached_host && cached_manager) return cached_manager;
  cached_host = host;
  cached_manager = host->Get<TweenManager>();
  return cached_manager;
}

TweenManager& TweenManager::Current() {
  TweenManager* m = CurrentOrNull();
  RF_ASSERT(m != nullptr,
            "the host has no tween module: host.Add(std::make_unique<rf::TweenManager>(host))");
  return *m;
}

// --- slots -------------------------------------------------------------------------------------

TweenManager::HotRecord& TweenManager::Hot(uint32_t index) const {
  return chunks_[index / kChunkSize]->hot[index % kChunkSize];
}

TweenManager::ColdRecord& TweenManager::Cold(uint32_t index) const {
  return chunks_[index / kChunkSize]->cold[index % kChunkSize];
}

bool TweenManager::IsLive(SlotRef s) const {
  if (s.index >= PoolCapacity()) return false;
  const HotRecord& r = Hot(s.index);
  return r.live && r.generation == s.generation;
}

TweenManager::SlotRef TweenManager::FromHandle(TweenHandle h) const {
  if (h.slot_ == 0) return {UINT32_MAX, 0};
  return {h.slot_ - 1, h.generation_};
}

void TweenManager::Grow() {
  const auto first = static_cast<uint32_t>(PoolCapacity());
  auto chunk = std::make_unique<Chunk>();
  for (auto& r : chunk->hot) r.generation = first_generation_;
  chunks_.push_back(std::move(chunk));
  // Highest first, so the lowest slot is taken next and the pool fills in order.
  for (uint32_t i = kChunkSize; i-- > 0;) free_.push_back(first + i);
  // Shake paths come with the records, room for a typical shake's points included, so that a
  // shake started in a warm pool finds one ready.
  spare_shakes_.reserve(PoolCapacity());
  for (uint32_t i = 0; i < kSparePathsPerChunk; ++i) {
    auto path = std::make_unique<ShakePath>();
    path->offsets.reserve(kShakePoints);
    path->ends.reserve(kShakePoints);
    spare_shakes_.push_back(std::move(path));
  }
}

TweenManager::SlotRef TweenManager::Allocate(TweenKind kind, TweenTarget target, float duration) {
  if (free_.empty()) Grow();
  const uint32_t index = free_.back();
  free_.pop_back();
  HotRecord& r = Hot(index);
  const uint32_t generation = r.generation;
  r = HotRecord{};
  r.generation = generation;
  r.live = true;
  r.kind = kind;
  r.target = std::move(target);
  r.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  r.inverse_duration = r.duration > 0.0f ? 1.0 / r.duration : 0.0;
  r.born_frame = host_.GetTime().frame_count;
  r.born_advance = advances_;
  r.skip_birth_frame = user_depth_ > 0;
  ++live_;
  const SlotRef s{index, generation};
  active_.push_back(s);
  return s;
}

void TweenManager::Release(SlotRef s) {
  if (!IsLive(s)) return;
  HotRecord& r = Hot(s.index);
  r.live = false;
  ++r.generation;
  r.target = {};
  ColdRecord& c = Cold(s.index);
  c.on_complete.Reset();
  c.getter.Reset();
  c.setter.Reset();
  c.id.clear();
  if (c.shake) spare_shakes_.push_back(std::move(c.shake));
  free_.push_back(s.index);
  --live_;
  ++stale_;
  if (!iterating_ && stale_ > 64 && stale_ * 2 > active_.size()) Compact();
}

void TweenManager::Compact() {
  std::erase_if(active_, [this](SlotRef s) { return !IsLive(s); });
  stale_ = 0;
}

// --- starting ----------------------------------------------------------------------------------

TweenHandle TweenManager::Start(TweenKind kind, Node* node, float duration, const Vec4& value,
                                int axis) {
  if (!node) {
    log::Warning("tween of a missing node ignored");
    return {};
  }
  const SlotRef s = Allocate(kind, TweenTarget(node), duration);
  HotRecord& r = Hot(s.index);
  r.to = value;
  r.axis = static_cast<unsigned char>(std::clamp(axis, 0, 2));
  return ToHandle(s);
}

TweenHandle TweenManager::StartValue(ValueGetter getter, ValueSetter setter, const Vec4& to,
                                     float duration, TweenTarget key) {
  if (!getter || !setter) {
    log::Warning("value tween without a getter or setter ignored");
    return {};
  }
  const SlotRef s = Allocate(TweenKind::Value, std::move(key), duration);
  Hot(s.index).to = to;
  ColdRecord& c = Cold(s.index);
  c.getter = std::move(getter);
  c.setter = std::move(setter);
  return ToHandle(s);
}

TweenHandle TweenManager::StartJump(Node* node, bool local, const Vec3& end, float power, int jumps,
                                    float duration) {
  const TweenHandle h =
      Start(local ? TweenKind::LocalJump : TweenKind::Jump, node, duration, Vec4(end, 0.0f));
  if (!h) return h;
  Hot(h.slot_ - 1).aux = Vec4(power, static_cast<float>(std::max(1, jumps)), 0.0f, 0.0f);
  return h;
}

TweenHandle TweenManager::StartShake(Node* node, bool rotation, float duration,
                                     const ShakeSettings& shake) {
  const TweenHandle h = Start(rotation ? TweenKind::ShakeRotation : TweenKind::ShakePosition, node,
                              duration, Vec4(0.0f));
  if (!h) return h;
  HotRecord& r = Hot(h.slot_ - 1);
  r.options.ease = Ease::Linear;
  r.snapping = shake.snapping;
  ColdRecord& c = Cold(h.slot_ - 1);
  if (spare_shakes_.empty()) {
    c.shake = std::make_unique<ShakePath>();
  } else {
    c.shake = std::move(spare_shakes_.back());
    spare_shakes_.pop_back();
  }
  BuildShakePath(*c.shake, r.duration, shake.strength, shake.vibrato, shake.randomness,
                 shake.fade_out, Random::Current());
  return h;
}

// --- the frame ---------------------------------------------------------------------------------

void TweenManager::Advance(float dt) {
  if (!(dt > 0.0f)) return;
  const long frame = host_.GetTime().frame_count;
  iterating_ = true;
  // Tweens started during this walk land past `count` and wait for the next frame.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    const SlotRef s = active_[i];
    if (!IsLive(s)) continue;
    const HotRecord& r = Hot(s.index);
    if (r.skip_birth_frame && r.born_frame == frame && r.born_advance == advances_) continue;
    Step(s, dt);
  }
  iterating_ = false;
  ++advances_;
  // Stale entries cost a check each frame; sweeping them out costs a pass over the list.
  if (stale_ * 8 > active_.size()) Compact();
}

Node* TweenManager::NodeOf(const HotRecord& r) const {
  return static_cast<Node*>(r.target.Resolve(host_.Objects()));
}

bool TweenManager::TargetAlive(SlotRef s, Node*& node) {
  const HotRecord& r = Hot(s.index);
  const bool alive = tween_detail::IsNodeKind(r.kind) ? (node = NodeOf(r)) != nullptr
                                                      : r.target.Alive(host_.Objects());
  if (!alive) Release(s);
  return alive;
}

void TweenManager::Step(SlotRef s, double dt) {
  Node* node = nullptr;
  if (!TargetAlive(s, node)) return;
  HotRecord& r = Hot(s.index);
  if (!r.started) {
    r.waited += dt;
    if (r.waited + kTimeEpsilon < r.options.delay) return;
    dt = std::max(0.0, r.waited - r.options.delay);
    if (!Begin(s, node)) return;
    if (r.complete_requested) return Finish(s, node);
  }
  r.elapsed += dt;
  if (ReachedEnd(r)) return Finish(s, node);
  ApplyProgress(s, node);
}

bool TweenManager::Begin(SlotRef s, Node* node) {
  HotRecord& r = Hot(s.index);
  if (node) {
    r.started = true;
    tween_detail::BeginNode(r, *node);
    return true;
  }
  // Started only once the start value is known: a getter that completes its own tween must not
  // leave a relative end that was never offset by the start.
  const Vec4 current = CallGetter(s);
  if (!IsLive(s)) return false;
  HotRecord& now = Hot(s.index);
  now.started = true;
  tween_detail::BeginValue(now, current);
  return true;
}

void TweenManager::ApplyProgress(SlotRef s, Node* node) {
  const HotRecord& r = Hot(s.index);
  const float e = Progress(r);
  if (node) return tween_detail::ApplyNode(r, Cold(s.index).shake.get(), *node, e);
  CallSetter(s, tween_detail::ValueAt(r, e));
  if (IsLive(s) && Hot(s.index).complete_requested) Finish(s, nullptr);
}

void TweenManager::Finish(SlotRef s, Node* node) {
  const HotRecord& r = Hot(s.index);
  const bool on_start = EndsOnStart(r);
  if (node) {
    tween_detail::ApplyNodeEnd(r, *node, on_start);
  } else {
    CallSetter(s, tween_detail::ValueEnd(r, on_start));
    if (!IsLive(s)) return;  // the setter killed its own tween
  }
  TweenCallback callback = std::move(Cold(s.index).on_complete);
  Release(s);
  if (!callback) return;
  UserCall call(*this);
  callback();
}

// Getters and setters are moved out while they run: one may kill its own tween, whose slot may
// then be reused. A Complete of the same tween meanwhile is held until the call returns.
Vec4 TweenManager::CallGetter(SlotRef s) {
  ValueGetter getter = std::move(Cold(s.index).getter);
  Vec4 value(0.0f);
  Hot(s.index).in_user_call = true;
  {
    UserCall call(*this);
    value = getter();
  }
  if (!IsLive(s)) return value;
  Hot(s.index).in_user_call = false;
  Cold(s.index).getter = std::move(getter);
  return value;
}

void TweenManager::CallSetter(SlotRef s, const Vec4& value) {
  ValueSetter setter = std::move(Cold(s.index).setter);
  Hot(s.index).in_user_call = true;
  {
    UserCall call(*this);
    setter(value);
  }
  if (!IsLive(s)) return;
  Hot(s.index).in_user_call = false;
  Cold(s.index).setter = std::move(setter);
}

// --- complete, kill, query ---------------------------------------------------------------------

bool TweenManager::CompleteOne(SlotRef s) {
  if (!IsLive(s)) return false;
  HotRecord& r = Hot(s.index);
  if (r.options.loops < 0) return false;
  if (r.in_user_call) {
    r.complete_requested = true;  // finished as soon as its getter or setter returns
    return true;
  }
  Node* node = nullptr;
  if (!TargetAlive(s, node)) return false;
  if (!Hot(s.index).started && !Begin(s, node)) return false;
  Finish(s, node);
  return true;
}

bool TweenManager::Matches(SlotRef s, const TweenMatch& match) const {
  if (!IsLive(s)) return false;
  const HotRecord& r = Hot(s.index);
  switch (match.by) {
    case TweenMatch::By::All:
      return true;
    case TweenMatch::By::Target:
      return r.target.Matches(match.target);
    case TweenMatch::By::StringId:
      return r.id_kind == IdKind::String && Cold(s.index).id == match.string_id;
    case TweenMatch::By::IntId:
      return r.id_kind == IdKind::Int && r.int_id == match.int_id;
    case TweenMatch::By::Handle:
      return s.index == FromHandle(match.handle).index &&
             s.generation == FromHandle(match.handle).generation;
  }
  return false;
}

void TweenManager::Collect(const TweenMatch& match, std::vector<SlotRef>& out) const {
  if (match.by == TweenMatch::By::Handle) {
    const SlotRef s = FromHandle(match.handle);
    if (IsLive(s)) out.push_back(s);
    return;
  }
  for (const SlotRef s : active_)
    if (Matches(s, match)) out.push_back(s);
}

int TweenManager::Complete(const TweenMatch& match) {
  Scratch scratch(*this);
  Collect(match, *scratch.list);
  int completed = 0;
  // By index: a completion may start tweens but never touches this level's list.
  for (size_t i = 0; i < scratch.list->size(); ++i)
    if (CompleteOne((*scratch.list)[i])) ++completed;
  return completed;
}

int TweenManager::Kill(const TweenMatch& match) {
  Scratch scratch(*this);
  Collect(match, *scratch.list);
  for (const SlotRef s : *scratch.list) Release(s);
  return static_cast<int>(scratch.list->size());
}

bool TweenManager::IsTweening(const TweenMatch& match) const {
  if (match.by == TweenMatch::By::Handle) return IsLive(FromHandle(match.handle));
  return std::any_of(active_.begin(), active_.end(), [&](SlotRef s) { return Matches(s, match); });
}

// --- builder support ---------------------------------------------------------------------------

TweenOptions* TweenManager::Options(TweenHandle handle) {
  const SlotRef s = FromHandle(handle);
  return IsLive(s) ? &Hot(s.index).options : nullptr;
}

void TweenManager::SetId(TweenHandle handle, std::string_view id) {
  const SlotRef s = FromHandle(handle);
  if (!IsLive(s)) return;
  Hot(s.index).id_kind = IdKind::String;
  Cold(s.index).id.assign(id);
}

void TweenManager::SetId(TweenHandle handle, int id) {
  const SlotRef s = FromHandle(handle);
  if (!IsLive(s)) return;
  Hot(s.index).id_kind = IdKind::Int;
  Hot(s.index).int_id = id;
  Cold(s.index).id.clear();
}

void TweenManager::SetOnComplete(TweenHandle handle, TweenCallback callback) {
  const SlotRef s = FromHandle(handle);
  if (IsLive(s)) Cold(s.index).on_complete = std::move(callback);
}

}  // namespace rf
