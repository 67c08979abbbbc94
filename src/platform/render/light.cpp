/*
 * Looks up a scene's light; the overload without a scene yields null without a host.
 */
#include "platform/render/light.h"

#include "platform/host.h"

namespace rf {

Light* Light::Main() {
  Host* host = Host::CurrentOrNull();
  return host ? Main(host->GetScene()) : nullptr;
}

Light* Light::Main(const Scene& scene) {
  return scene.FindComponent<Light>();
}

}  // namespace rf
