#pragma once
// A wall of the finish road. The row's bullets wear it down (its two deformable pieces dent
// through blend shape 0 as its health falls) and below 1 health it collapses: the upper piece
// tips over and shrinks away and its money piece drops loose on the road. A row gun that runs into
// a standing wall dies there (Interact(gun)); the row's last gun ends the run (Interact()): the
// row stops, every gun still listening dies, the distance along the road is kept as the record
// when it beats it, and the level is won 1.5 s later.
//
// The wall node carries this component, the tag "FinWall" and a trigger collider.
#include <vector>

#include "framework/interfaces.h"
#include "platform/scene/node.h"

namespace rf {
class MeshRenderer;
class TextLabel;
}  // namespace rf

namespace rowfire {

class FinWall : public rf::Component, public IInteractable, public IDamageable {
 public:
  // --- editor-set
  float _wallHealth = 1.0f;  // the road sets it when it builds the section
  rf::Ref<rf::TextLabel> WallHealthText;
  rf::Ref<rf::Node> WallMoney;  // tagged "FinMoney"; a child of the wall until it collapses
  rf::Ref<rf::Node> Wall;       // what shakes when a gun runs into the wall
  rf::Ref<rf::Node> Armor;      // shown on armoured walls
  // At least two; entry 1 is the piece that falls.
  std::vector<rf::Ref<rf::MeshRenderer>> WallRenderers;
  float _blendshapeincrease = 0.0f;  // blend-shape weight per point of damage

  float WallHealth() const { return _wallHealth; }
  // Stores the health and writes it on the label in the whole-number money format.
  void SetWallHealth(float value);

  void Start() override;
  void Hit(float damage) override;
  void Interact(WeaponController* weaponController) override;
  void Interact() override;

 private:
  void Collapse();
  void Feedback(const rf::Vec3& at);
  void StoreRecord();
};

}  // namespace rowfire
