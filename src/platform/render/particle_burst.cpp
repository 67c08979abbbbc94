#include "platform/render/particle_burst.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/time.h"

namespace rf {
namespace {
// Effects draw from their own generator: the game's seeded one must not depend on what is shown.
struct Lcg {
  uint32_t state = 1;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 24);
  }
};
}  // namespace

// Pooled effects are created before play: their particle records too, so a burst never
// allocates.
void ParticleBurst::Awake() {
  pool_.reserve(static_cast<size_t>(std::clamp(count, 0, 4096)));
}

void ParticleBurst::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleBurst::Play() {
  ++plays_;
  playing_ = true;
  start_time_ = Time::GameTime();
  origin_ = GetNode() ? GetNode()->Position() : Vec3(0.0f);
  Emit();
}

void ParticleBurst::Stop() {
  playing_ = false;
}

bool ParticleBurst::IsPlaying() const {
  if (!playing_) return false;
  if (loop) return true;
  return Time::GameTime() - start_time_ <= lifetime;
}

Material* ParticleBurst::MutableMaterial() {
  if (!material) material = std::make_shared<Material>("Particle");
  if (material->Owner() != Id()) material = material->MakeInstance(Id());
  return material.get();
}

void ParticleBurst::Emit() {
  const int n = std::clamp(count, 0, 4096);
  pool_.resize(n);  // grows once; later plays reuse the records
  Lcg rng{Id().index * 7919u + plays_ * 104729u + 1u};
  const Quat r = GetNode() ? GetNode()->Rotation() : Quat(1, 0, 0, 0);
  const float cos_spread = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
  for (Seed& s : pool_) {
    // A direction uniform over the cap of the cone around +y.
    const float y = 1.0f - rng.Next() * (1.0f - cos_spread);
    const float a = rng.Next() * glm::two_pi<float>();
    const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const Vec3 dir = r * Vec3(ring * std::cos(a), y, ring * std::sin(a));
    s.velocity = dir * speed * (1.0f - speedRandom * rng.Next());
    s.lifetime = std::max(0.01f, lifetime * (1.0f - lifetimeRandom * rng.Next()));
  }
}

void ParticleBurst::Collect(double now, std::vector<Particle>& out) const {
  if (!playing_ || start_time_ < 0.0) return;
  float age = static_cast<float>(now - start_time_);
  if (loop && lifetime > 0.0f) age = std::fmod(age, lifetime);
  const Vec3 tint = material ? Vec3(material->Color()) : Vec3(1.0f);
  const float tint_a = material ? material->Color().a : 1.0f;
  for (const Seed& s : pool_) {
    if (age < 0.0f || age > s.lifetime) continue;
    const float t = age / s.lifetime;
    Particle p;
    p.position = origin_ + s.velocity * age + Vec3(0, -0.5f * gravity * age * age, 0);
    p.size = startSize + (endSize - startSize) * t;
    p.color = glm::mix(startColor, endColor, t) * Vec4(tint, tint_a);
    out.push_back(p);
  }
}

}  // namespace rf
