/*
 * Derives view and projection matrices from a camera component's node and fields, and maps world
 * points to screen pixels through them. Nothing is cached, so a changed field or moved node shows
 * in the next call. The limits on field of view and clip distances are applied at use and leave
 * the fields as they were set.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/host.h"

namespace rf {

Camera* Camera::Main() {
  Host* host = Host::CurrentOrNull();
  return host ? Main(host->GetScene()) : nullptr;
}

Camera* Camera::Main(const Scene& scene) {
  Camera* first = nullptr;
  for (Camera* c : scene.FindComponents<Camera>()) {
    if (c->GetNode()->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

Mat4 Camera::ViewMatrix() const {
  const Node* n = GetNode();
  const Quat r = n->Rotation();
  // Camera space looks down -z with +x right: world forward maps to -z and world right to +x.
  Mat4 basis(1.0f);
  // Negating only the third column makes this basis a mirror, which turns the left-handed world
  // into the right-handed camera space.
  basis[0] = Vec4(r * Vec3(1, 0, 0), 0);
  basis[1] = Vec4(r * Vec3(0, 1, 0), 0);
  basis[2] = Vec4(-(r * Vec3(0, 0, 1)), 0);
  basis[3] = Vec4(n->Position(), 1);
  return glm::inverse(basis);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
  const float near = std::max(1e-4f, nearClip);
  // Far stays at least 1% beyond near, so the depth range cannot collapse to zero.
  return glm::perspective(glm::radians(fov), std::max(aspect, 1e-4f), near,
                          std::max(near * 1.01f, farClip));
}

bool Camera::WorldToScreen(const Vec3& world, const Vec2& screen_size, Vec3& out) const {
  const Vec4 clip = ProjectionMatrix(screen_size.x / std::max(1.0f, screen_size.y)) * ViewMatrix() *
                    Vec4(world, 1);
  if (clip.w <= 1e-5f) return false;
  const Vec3 ndc = Vec3(clip) / clip.w;
  out = Vec3((ndc.x * 0.5f + 0.5f) * screen_size.x, (ndc.y * 0.5f + 0.5f) * screen_size.y, clip.w);
  return true;
}

float Camera::PixelsPerUnit(float distance, float screen_height) const {
  const float half = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
  // With 60 degrees, distance 10 and height 960: 960 / (2 * 0.577 * 10), about 83 pixels per unit.
  return screen_height / (2.0f * half * std::max(distance, 1e-4f));
}

}  // namespace rf
