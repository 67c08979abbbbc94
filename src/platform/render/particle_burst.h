#pragma once
// A burst of particles played on demand: Play throws `count` particles from the node at once;
// each flies, falls, shrinks and fades over its lifetime. The particle records are pooled in the
// emitter and reused by every Play, and their state is a function of game time, so nothing is
// simulated per frame (a headless run pays nothing for effects).
#include <cstdint>
#include <vector>

#include "platform/render/material.h"

namespace rf {

class ParticleBurst : public Component {
 public:
  int count = 16;
  float lifetime = 0.6f;        // seconds
  float lifetimeRandom = 0.3f;  // each particle lives lifetime x (1 - r .. 1)
  float speed = 4.0f;           // metres per second
  float speedRandom = 0.5f;     // each particle flies at speed x (1 - r .. 1)
  float spread = 180.0f;        // half angle of the cone around the node's up axis; 180 = all ways
  float gravity = 6.0f;         // metres per second squared, downward
  float startSize = 0.3f;
  float endSize = 0.0f;
  rf::Color startColor{1.0f};
  rf::Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
  bool playOnAwake = true;  // plays whenever the node is enabled (a pooled effect replays)
  bool loop = false;        // bursts again each lifetime until Stop
  MaterialRef material;     // optional; its colour tints every particle

  // Starts a fresh burst at the node's current pose.
  void Play();
  void Stop();
  bool IsPlaying() const;

  Material* SharedMaterial() const { return material.get(); }
  // This emitter's own copy of its material (made on first use; a white one when it has none).
  Material* MutableMaterial();

  struct Particle {
    Vec3 position{0.0f};
    float size = 0.0f;
    rf::Color color{1.0f};
  };
  // The live particles at game time `now`, appended to `out`.
  void Collect(double now, std::vector<Particle>& out) const;

  void Awake() override;
  void OnEnable() override;

 private:
  struct Seed {
    Vec3 velocity{0.0f};
    float lifetime = 0.0f;
  };
  void Emit();

  std::vector<Seed> pool_;
  double start_time_ = -1.0;
  Vec3 origin_{0.0f};
  uint32_t plays_ = 0;
  bool playing_ = false;
};

}  // namespace rf
