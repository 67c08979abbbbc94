#pragma once
// A bullet of a crate's pile. Knocked off, it is thrown by physics, then jumps onto the conveyor,
// rides it along world +z and, at the shredder, counts as XP for the shredder's weapon door.
#include "platform/scene/node.h"

namespace rf {
class MeshRenderer;
class Rigidbody;
class Trail;
}  // namespace rf

namespace rowfire {

class CollectableBulletController : public rf::Component {
 public:
  float _speed = 10.0f;  // along the conveyor, units per second

  rf::Ref<rf::MeshRenderer> _renderer;
  rf::Ref<rf::Trail> _trailRenderer;  // may be absent
  bool _move = false;
  rf::Ref<rf::Node> _shredder;
  rf::Ref<rf::Rigidbody> _rigidbody;
  int _level = 0;
  bool particlePlayed = false;

  void Awake() override;
  void Update() override;

  // Colour index into EX_GameManager.bulletColors.
  void SetColor(int level);
  // Thrown along `dir`; after delay + 0.7 s it jumps to `pos` on the conveyor and rides on.
  void Collect(const rf::Vec3& dir, rf::Node* shredder, const rf::Vec3& pos, float delay);

 private:
  void JumpOntoConveyor(const rf::Vec3& pos);
  void PlayShredderEffect();
  void Shred(rf::Node& shredder);
};

}  // namespace rowfire
