/*
 * Plays an effect on a node borrowed from the object pool; without a pool or a node nothing is
 * shown.
 */
#include "feedback/particle_manager.h"

#include "framework/object_pool.h"
#include "platform/render/particle_burst.h"

namespace rowfire {

void ParticleManager::InsParticle(const rf::TemplateRef& particle, const rf::Vec3& pos,
                                  float destroyTime) {
  ObjectPool* pool = ObjectPool::Instance();
  if (!pool) return;
  rf::Node* effect = pool->GetPooledObject(particle, pos, rf::Quat(1, 0, 0, 0), nullptr);
  if (!effect) return;
  // The node goes back to the pool even when it has no burst to play.
  if (auto* burst = effect->GetComponent<rf::ParticleBurst>()) burst->Play();
  pool->ReturnToPool(effect, destroyTime);
}

}  // namespace rowfire
