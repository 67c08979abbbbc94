#pragma once
// Short pooled effects at the point of an event (bullet hits, obstacle and wall hits, money).
#include "framework/singleton.h"
#include "platform/reflect/template.h"

namespace rowfire {

class ParticleManager : public Singleton<ParticleManager> {
 public:
  rf::TemplateRef ObstacleHitParticle;
  rf::TemplateRef BulletHitParticle;
  rf::TemplateRef FinMoneyCollectParticle;

  // Plays `particle` from the pool at `pos`; the pool takes it back after destroyTime seconds.
  void InsParticle(const rf::TemplateRef& particle, const rf::Vec3& pos, float destroyTime);
};

class EX_ParticleManager : public rf::Component {};

}  // namespace rowfire
