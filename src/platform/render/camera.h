#pragma once
// The camera of a scene: a perspective view along its node's forward (+z) axis with +x to the
// right of the screen, and the look of the background (sky gradient and fog toward it).
#include "platform/scene/scene.h"

namespace rf {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 400.0f;
  rf::Color backgroundColor{0.83f, 0.91f, 0.97f, 1.0f};  // horizon; fog fades into it
  rf::Color skyColor{0.47f, 0.69f, 0.93f, 1.0f};         // straight up
  float fogStart = 45.0f;                                // metres from the camera
  float fogEnd = 170.0f;

  // The camera that draws: the first enabled one on a node tagged "MainCamera", else the first
  // enabled one. Null when the scene has none.
  static Camera* Main();
  static Camera* Main(const Scene& scene);

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;
  // Screen pixels (origin bottom-left, y up) and the distance in front of the camera (z); false
  // when the point is behind the camera.
  bool WorldToScreen(const Vec3& world, const Vec2& screen_size, Vec3& out) const;
  // Pixels per world unit at `distance` in front of the camera, on a screen `screen_height` tall.
  float PixelsPerUnit(float distance, float screen_height) const;
};

}  // namespace rf
