#pragma once
// The scene's one directional light (shining along its node's forward axis) and its ambient
// light. Without a light the renderer uses a default sun from above and behind the camera.
#include "platform/scene/scene.h"

namespace rf {

class Light : public Component {
 public:
  rf::Color color{1.0f, 0.97f, 0.92f, 1.0f};
  float intensity = 1.0f;
  rf::Color ambientColor{0.58f, 0.63f, 0.72f, 1.0f};
  float shadowStrength = 0.5f;  // darkness of the blob shadows, 0..1

  Vec3 Direction() const { return GetNode()->Forward(); }
  // The first enabled light of the (current host's) scene, or null.
  static Light* Main();
  static Light* Main(const Scene& scene);
};

}  // namespace rf
