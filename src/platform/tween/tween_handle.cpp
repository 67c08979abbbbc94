/*
 * Applies builder calls to the tween a handle names, looking up the current module on each call
 * instead of storing a pointer to it. Every builder call returns a copy of the handle, so calls
 * can be chained even when there is nothing to configure.
 */
#include "platform/tween/tween_handle.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/tween_manager.h"

namespace rf {

// Null when there is no module or the manager has no options for this handle; the setters below
// then change nothing.
TweenOptions* TweenHandle::Options() const {
  TweenManager* m = TweenManager::CurrentOrNull();
  return m ? m->Options(*this) : nullptr;
}

TweenHandle TweenHandle::Ease(::rf::Ease ease) const {
  if (TweenOptions* o = Options()) o->ease = ease;
  return *this;
}

TweenHandle TweenHandle::Relative(bool relative) const {
  if (TweenOptions* o = Options()) o->relative = relative;
  return *this;
}

TweenHandle TweenHandle::Loops(int count, Loop mode) const {
  if (TweenOptions* o = Options()) {
    // Only -1 means forever: 0 and -5 both become 1.
    o->loops = count == -1 ? -1 : std::max(1, count);
    o->loop = mode;
  }
  return *this;
}

// NaN and infinite delays become 0, as negative ones do.
TweenHandle TweenHandle::Delay(float seconds) const {
  if (TweenOptions* o = Options())
    o->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  return *this;
}

TweenHandle TweenHandle::Id(std::string_view id) const {
  if (TweenManager* m = TweenManager::CurrentOrNull()) m->SetId(*this, id);
  return *this;
}

TweenHandle TweenHandle::Id(int id) const {
  if (TweenManager* m = TweenManager::CurrentOrNull()) m->SetId(*this, id);
  return *this;
}

TweenHandle TweenHandle::OnComplete(TweenCallback callback) const {
  if (TweenManager* m = TweenManager::CurrentOrNull()) m->SetOnComplete(*this, std::move(callback));
  return *this;
}

// An empty handle has slot_ 0 and is answered without asking the manager.
bool TweenHandle::IsActive() const {
  TweenManager* m = TweenManager::CurrentOrNull();
  return slot_ != 0 && m && m->IsTweening(TweenMatch::Handle(*this));
}

int TweenHandle::Complete() const {
  TweenManager* m = TweenManager::CurrentOrNull();
  return slot_ != 0 && m ? m->Complete(TweenMatch::Handle(*this)) : 0;
}

int TweenHandle::Kill() const {
  TweenManager* m = TweenManager::CurrentOrNull();
  return slot_ != 0 && m ? m->Kill(TweenMatch::Handle(*this)) : 0;
}

}  // namespace rf
