#pragma once
// A stat gate across one lane: shots raise its value (or wear its lock down), and the row that
// drives through banks the value into the run's stats, or merges its guns on a Merge gate. Passing
// a gate closes it and every gate of NeighbourGates: each sinks and its collider goes off.
//
// The gate's node is tagged "Gate" and carries the trigger collider. Set-up runs on the gate's
// first frame, so the fields must be in place by then (data, or tests before the first frame).
#include <string>
#include <vector>

#include "framework/interfaces.h"
#include "platform/core/once_log.h"
#include "platform/render/material.h"
#include "platform/scene/node.h"

namespace rf {
class TextLabel;
class UiImage;
}  // namespace rf

namespace rowfire {

class EX_GameManager;

class GateBehaviour : public rf::Component, public IInteractable, public IDamageable {
 public:
  enum class GateTypes { FireRate = 0, Damage = 1, Range = 2, Merge = 3 };

  // Editor-set, in declared order.
  rf::Ref<rf::Node> GateHolder;     // hidden at set-up
  rf::Ref<rf::Node> Gate;           // shown at set-up
  rf::Ref<rf::Node> GateObject;     // its renderer shows the gate material
  rf::Ref<rf::Node> LimitedObject;  // its renderer shows the step material; hidden on Merge
  rf::Ref<rf::Node> mergeBG;
  std::vector<rf::Ref<GateBehaviour>> NeighbourGates;
  bool isLimitedGate = false;  // each shot moves the value by LimitValue, whatever the damage
  float LimitValue = 0.0f;
  rf::Ref<rf::Node> LimitHolder;
  rf::Ref<rf::TextLabel> LimitText;
  bool isLockedGate = false;      // cleared when the lock is shot open
  float _lockedGateValue = 0.0f;  // lock left; in data, the lock before the multiplier
  rf::Ref<rf::Node> LockedGateCanvas;
  rf::Ref<rf::UiImage> LockedGateSlider;  // fill = lock left / lock at set-up
  float _lockedGateMaxValue = 0.0f;       // set at set-up, not editor-set
  rf::MaterialRef LockedGateMaterial;
  rf::MaterialRef LockedLimitedGateMaterial;
  GateTypes _gateType = GateTypes::FireRate;
  float _gateValue = 0.0f;  // in data, the starting value (may be negative)
  int _startDecimals = 0;   // the places of the starting value, measured at set-up; not in data
  rf::Ref<rf::Node> GateCanvas;
  rf::Ref<rf::UiImage> GateBG;
  rf::Ref<rf::TextLabel> GateTitleText;
  rf::Ref<rf::TextLabel> GateValueText;
  std::vector<rf::MaterialRef> GateMaterials;     // [0] negative, [1] zero or more, [2] Merge
  std::vector<rf::MaterialRef> LimitedMaterials;  // [0] negative step, [1] zero or more
  std::vector<rf::Color> GateColors;              // indexed like GateMaterials

  // Setting the value rewrites the value text and reapplies the materials.
  float GateValue() const { return _gateValue; }
  void SetGateValue(float value);
  // Setting the lock updates the slider; exactly 0 opens the gate.
  float LockedGateValue() const { return _lockedGateValue; }
  void SetLockedGateValue(float value);
  GateTypes GateType() const { return _gateType; }
  // A merge gate lets bullets through: only the row's own contact merges.
  bool PassesBullets() const override { return _gateType == GateTypes::Merge; }

  void Start() override { SetGate(); }

  void SetGate();
  void SetLockedSlider();
  void UnlockGate();
  void SetGateMaterial();
  void SetGateCanvas();
  // Sinks the gate and turns its collider off at once.
  void CloseGate();

  // The row drives through: banks the value (or merges the row), then closes with the neighbours.
  void Interact() override;
  void Interact(WeaponController*) override {}
  // A bullet's hit; on a locked gate it wears the lock down instead.
  void Hit(float damage) override;

  // "FIRE RATE", "DAMAGE", "RANGE", "MERGE".
  static const char* Caption(GateTypes type);
  // "FireRate", "Damage", "Range"; empty for Merge.
  static const char* StatId(GateTypes type);
  // The popup of a pass: "+DAMAGE" when the value is above 0, "-DAMAGE" otherwise.
  static std::string PopupText(GateTypes type, float value);
  // The value text: on a limited gate the general number form rounded to `decimals` places (a
  // float sum of 0.2 steps is 15.79999 and reads as 15.8), else truncated toward zero.
  static std::string ValueText(float value, bool limited, int decimals = kMaxValueDecimals);
  // The decimal places a number needs (0.2 -> 1, 0.25 -> 2, 3 -> 0), at most kMaxValueDecimals.
  static int DecimalsOf(float number);
  static constexpr int kMaxValueDecimals = 3;
  // The step label: the general number form, with "+" above 0.
  static std::string StepText(float step);

 private:
  // A limited gate's value keeps the places of its step or its starting value, whichever has more.
  int ValueDecimals() const;
  void ShowStep();
  void MergeRow();
  void Bank();
  void SpawnPassEffect(const EX_GameManager& game, rf::Node& player) const;
  IPopupText* SpawnPopup(const EX_GameManager& game, rf::Node& player) const;
  void PassFeedback(bool good);
  void ApplyMaterial(rf::Node* object, const rf::MaterialRef& material, const char* field) const;
  void ApplyColor(size_t index) const;
  const rf::MaterialRef* At(const std::vector<rf::MaterialRef>& list, size_t index,
                            const char* field) const;
  // Scene errors are logged once per gate, not on every shot.
  void Report(const std::string& problem) const;

  mutable rf::OnceLog log_;
};

}  // namespace rowfire
