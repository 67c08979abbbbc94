#pragma once
// A weapon door set: three gun doors across the track, a rack of slots behind each, and a
// conveyor that ends in a shredder. Shots and shredded crate bullets earn rack bullets; the stock
// is placed slot by slot, rack 1 first, and a full rack fills its gun door.
//
// The set's root node carries this component and the trigger that bullets hit. Set-up runs on
// the first frame. Racks hold `_maxBulletCount` bullets; each spawn node needs that many children
// (its slots, in filling order).
#include <vector>

#include "framework/interfaces.h"
#include "platform/reflect/template.h"
#include "platform/scene/node.h"
#include "track/track_util.h"

namespace rf {
class MeshRenderer;
}

namespace rowfire {

class WeaponDoorController : public rf::Component, public IDamageable {
 public:
  static constexpr int kRacks = 3;
  // A stock below this waits for more earnings; above it, stock / this many are placed a frame.
  static constexpr int kPlaceBatch = 10;
  // The most bullets a rack takes; a larger _maxBulletCount is read as this, with an error.
  static constexpr int kMaxRackBullets = 1000;

  // --- editor-set
  float _conveyorSpeed = 1.5f;  // not read: the belt scrolls at a fixed rate
  int _maxBulletCount = 120;
  rf::Ref<rf::MeshRenderer> _conveyorRenderer;
  rf::Ref<rf::Node> _shredder;
  rf::TemplateRef _bulletTemplate;
  std::vector<int> _doorNeedXps;   // XP that fills each door's rack
  std::vector<int> _weaponLevels;  // starting level of each door's gun
  std::vector<rf::Ref<rf::Node>> _bulletSpawnPoint;
  std::vector<rf::Ref<rf::Node>> _doors;
  rf::Ref<rf::Node> _shredderParticle;
  int _doorLevel = 0;

  // --- state
  int _StockedBulletCount = 0;
  int _door1BulletCount = 0;
  int _door2BulletCount = 0;
  int _door3BulletCount = 0;
  float _damageToDropPiece = 0.0f;  // rack bullets per XP for the door being filled
  float _remainingValue = 0.0f;

  rf::Node* conveyor() const;
  rf::Node* shredder() const { return _shredder.Get(); }
  int RackCount(int rack) const;  // rack 0..2

  void Start() override;
  void Update() override;

  // A shot is worth a third of its damage (plus the banked gate damage) in XP.
  void Hit(float damage) override;
  // A crate bullet of level - 1 reached the shredder.
  void CollectBullet(int level);
  // Door guns back on the doors' own levels, blackened; labels follow 0.01 s later, once the
  // caller has lifted every gun by the player's level.
  void SetWeaponLevels();

 private:
  void Earn(float x);
  void PlaceStock();
  // The rack bullet goes into the next free slot of `rack`; a full rack fills its door.
  void PlaceOne(int rack);
  void SetNeedFor(int door);
  int DoorGunLevel(int door);  // _weaponLevels[door], bounded
  int& RackCountRef(int rack);
  rf::Node* Door(int index) const;

  rf::OnceLog log_;
};

}  // namespace rowfire
