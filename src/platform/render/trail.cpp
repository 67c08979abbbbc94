#include "platform/render/trail.h"

#include <algorithm>

#include "platform/host.h"

namespace rf {
namespace {
// A jump longer than this in one frame is a teleport (a reused bullet), not a movement.
constexpr float kTeleportDistance = 8.0f;
}  // namespace

void Trail::LateUpdate() {
  Host& host = Host::Current();
  if (host.Headless()) {
    Component::LateUpdate();  // off the per-frame list for good: nothing will draw the points
    return;
  }
  const double now = host.GetTime().time;
  const auto expired = std::find_if(points_.begin(), points_.end(),
                                    [&](const Point& p) { return now - p.time <= time; });
  points_.erase(points_.begin(), expired);
  if (!emitting) return;
  const Vec3 here = GetNode()->Position();
  if (!points_.empty()) {
    const float d = glm::distance(points_.back().position, here);
    if (d > kTeleportDistance)
      points_.clear();
    else if (d < minVertexDistance)
      return;
  }
  points_.push_back({here, now});
}

}  // namespace rf
