#pragma once
// A ribbon left behind a moving node: points are kept for `time` seconds and drawn as a strip
// facing the camera, from the start colour and width at the node to the end ones at the tail.
// Points are only recorded when something draws them (never in headless runs).
#include <vector>

#include "platform/scene/node.h"

namespace rf {

class Trail : public Component {
 public:
  float time = 0.25f;  // seconds a point lives
  float startWidth = 0.15f;
  float endWidth = 0.0f;
  rf::Color startColor{1.0f};
  rf::Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
  float minVertexDistance = 0.1f;
  bool emitting = true;

  rf::Color StartColor() const { return startColor; }
  void SetStartColor(const rf::Color& c) { startColor = c; }
  rf::Color EndColor() const { return endColor; }
  void SetEndColor(const rf::Color& c) { endColor = c; }
  // Forgets every point (a pooled bullet must not draw a streak from where it was before).
  void Clear() { points_.clear(); }

  struct Point {
    Vec3 position{0.0f};
    double time = 0.0;
  };
  // Oldest first; the node's current position is not included.
  const std::vector<Point>& Points() const { return points_; }

  void OnEnable() override { Clear(); }
  void OnDisable() override { Clear(); }
  void LateUpdate() override;

 private:
  std::vector<Point> points_;
};

}  // namespace rf
