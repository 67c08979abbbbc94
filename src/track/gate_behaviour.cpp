/*
 * Runs a gate from set-up through shots to the pass. SetGate prepares the look and, for a locked
 * gate, the lock; Hit lowers the lock or raises the value; Interact pays the value into the row's
 * stats or merges guns, then closes the gate with its neighbours. Value changes go through
 * SetGateValue and lock changes through SetLockedGateValue, which keep the text, slider and
 * material in step. Material choice depends on `isLockedGate`, so that flag has to change before
 * the value is shown again.
 */
#include "track/gate_behaviour.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "framework/dp_manager.h"
#include "framework/event_manager.h"
#include "framework/ex_game_manager.h"
#include "framework/number_text.h"
#include "framework/object_pool.h"
#include "framework/screen_flash.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/haptics/haptics.h"
#include "platform/overlay/ui_image.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"
#include "platform/tween/tween.h"
#include "player/camera_manager.h"
#include "player/player_controller.h"
#include "track/obstacle_movement.h"
#include "weapons/row_merge.h"
#include "weapons/row_stats.h"

namespace rowfire {
namespace {

constexpr float kMaxLock = 2147483648.0f;      // 2^31: the lock never climbs past the int range
constexpr float kLimitedValueFontMax = 0.75f;  // leaves room for the step label below
// Serves twice in Hit: as the amount added to the scale and as the seconds each half of the bounce
// takes.
constexpr float kBounce = 0.075f;
constexpr float kClosedY = -5.0f;
constexpr float kCloseTime = 0.35f;
constexpr float kPassEffectLife = 2.0f;
constexpr float kPopupHeight = 3.0f;
const rf::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
// A good pass: the gate swells by a third and back while it sinks. A bad one: the screen goes red.
constexpr float kPassPunch = 0.35f;
// Seconds for one direction; out and back take 0.18 s, well within the 0.35 s of the closing move.
constexpr float kPassPunchHalf = 0.09f;
const rf::Color kBadPassFlash{0.9f, 0.05f, 0.05f, 0.45f};
constexpr float kBadPassFlashSeconds = 0.4f;

void SetText(const rf::Ref<rf::TextLabel>& label, std::string text) {
  if (rf::TextLabel* l = label.Get()) l->SetText(std::move(text));
}

// Moving gates start their hit movement on the first shot.
void StartHitMovement(rf::Node& gate) {
  // `isHit` is only ever switched on here, so later shots leave a started movement alone.
  auto* movement = gate.GetComponent<ObstacleMovement>();
  if (movement && movement->hasHitMovement && !movement->isHit) movement->isHit = true;
}

}  // namespace

const char* GateBehaviour::Caption(GateTypes type) {
  switch (type) {
    case GateTypes::FireRate:
      return "FIRE RATE";
    case GateTypes::Damage:
      return "DAMAGE";
    case GateTypes::Range:
      return "RANGE";
    case GateTypes::Merge:
      return "MERGE";
  }
  return "";
}

// Merge has no stat. Interact sends merge gates to MergeRow, so Bank does not ask for their id.
const char* GateBehaviour::StatId(GateTypes type) {
  switch (type) {
    case GateTypes::FireRate:
      return "FireRate";
    case GateTypes::Damage:
      return "Damage";
    case GateTypes::Range:
      return "Range";
    case GateTypes::Merge:
      return "";
  }
  return "";
}

std::string GateBehaviour::PopupText(GateTypes type, float value) {
  const char* word = "";
  switch (type) {
    case GateTypes::FireRate:
      word = "FIRERATE";
      break;
    case GateTypes::Damage:
      word = "DAMAGE";
      break;
    case GateTypes::Range:
      word = "RANGE";
      break;
    case GateTypes::Merge:
      return "";
  }
  // A value of 0 gets the "-", in line with Bank and PassFeedback, which count only values above 0
  // as good.
  return std::string(value > 0.0f ? "+" : "-") + word;
}

// Counts how often the number must be multiplied by 10 to come out whole: 0.25 goes 0.25, 2.5, 25
// and needs 2 places, up to the cap. The tolerance absorbs float error, as 0.2f is not exactly
// 0.2. NaN and infinity never pass the test and get the cap.
int GateBehaviour::DecimalsOf(float number) {
  double scaled = std::fabs(static_cast<double>(number));
  for (int places = 0; places < kMaxValueDecimals; ++places, scaled *= 10.0)
    if (std::fabs(scaled - std::round(scaled)) < 1e-3) return places;
  return kMaxValueDecimals;
}

// Limited gates grow by small steps, and float sums drift. Rounding to the known number of places
// hides that: with 1 decimal, 0.6000001 becomes round(6.000001) / 10 = 0.6.
std::string GateBehaviour::ValueText(float value, bool limited, int decimals) {
  if (!limited) return TruncatedText(value);
  if (!std::isfinite(value)) return GeneralNumber(value);
  const double scale = std::pow(10.0, std::clamp(decimals, 0, kMaxValueDecimals));
  return GeneralNumber(std::round(static_cast<double>(value) * scale) / scale);
}

// A sum of the start value and whole steps needs no more places than the finer of the two: start
// 1.5 with step 2 needs one.
int GateBehaviour::ValueDecimals() const {
  return std::max(DecimalsOf(LimitValue), _startDecimals);
}

std::string GateBehaviour::StepText(float step) {
  return (step > 0.0f ? "+" : "") + GeneralNumber(step);
}

void GateBehaviour::SetGateValue(float value) {
  SetText(GateValueText, ValueText(value, isLimitedGate, ValueDecimals()));
  _gateValue = value;
  SetGateMaterial();
}

// The exact comparison with 0 works because Hit clamps the lock at 0. With 5 left, a hit of 8
// opens the gate, and the 3 left over are not added to the gate's value.
void GateBehaviour::SetLockedGateValue(float value) {
  _lockedGateValue = value;
  SetLockedSlider();
  if (value == 0.0f) UnlockGate();
}

void GateBehaviour::SetGate() {
  // Measured before the first SetGateValue, whose text already uses it, and before hits move the
  // value away from its start.
  _startDecimals = DecimalsOf(_gateValue);
  SetActive(GateHolder, false);
  SetActive(Gate, true);
  if (isLockedGate) {
    // Writes the multiplied lock back into the field, so SetGate belongs to one-time set-up: a
    // second run would multiply it again.
    SetLockedGateValue(_lockedGateValue * design::LockedGateMultiplier());
    if (!isLockedGate) return;  // a lock of 0 opened at once
    // The full lock is recorded only now, after the multiplier. From here on the slider shows a
    // share of it, so it is drawn once more.
    _lockedGateMaxValue = _lockedGateValue;
    SetLockedSlider();
    SetGateMaterial();
    SetActive(LockedGateCanvas, true);
    return;
  }
  SetGateValue(_gateValue);
  SetActive(GateCanvas, true);
  if (isLimitedGate) ShowStep();
  SetGateCanvas();
  // A merge gate has no number to show, so its own background replaces the value and the step
  // panel.
  if (_gateType != GateTypes::Merge) return;
  SetActive(mergeBG, true);
  SetActive(LimitedObject, false);
  if (rf::TextLabel* value = GateValueText.Get()) value->GetNode()->SetActive(false);
}

void GateBehaviour::SetLockedSlider() {
  rf::UiImage* slider = LockedGateSlider.Get();
  if (!slider) return Report("LockedGateSlider is not set");
  // Before set-up has measured the lock there is nothing to compare with: show it full.
  const float fill = _lockedGateMaxValue != 0.0f ? _lockedGateValue / _lockedGateMaxValue : 1.0f;
  slider->SetFillAmount(fill);
}

void GateBehaviour::UnlockGate() {
  // Must come first: SetGateValue picks the material, and with the flag still set it would put the
  // locked one back.
  isLockedGate = false;
  SetGateValue(_gateValue);
  SetActive(LockedGateCanvas, false);
  SetActive(GateCanvas, true);
  SetGateCanvas();
  if (isLimitedGate) ShowStep();
}

void GateBehaviour::ShowStep() {
  SetActive(LimitHolder, true);
  rf::TextLabel* label = LimitText.Get();
  if (!label) return Report("LimitText is not set");
  label->GetNode()->SetActive(true);
  // The bare "+0.2" told a new player nothing: the words say when it adds.
  label->SetText(StepText(LimitValue) + " per hit");
  if (rf::TextLabel* value = GateValueText.Get()) value->SetFontSizeMax(kLimitedValueFontMax);
}

// The locked look overrides everything else. An open gate uses one index for both GateMaterials
// and GateColors: 0 for negative, 1 for zero or more, 2 for merge. The step panel goes by the sign
// of LimitValue instead, so a gate at -3 with a step of +0.5 shows element 0 on the gate and
// element 1 on the panel.
void GateBehaviour::SetGateMaterial() {
  if (isLockedGate) {
    ApplyMaterial(GateObject.Get(), LockedGateMaterial, "LockedGateMaterial");
    if (isLimitedGate)
      ApplyMaterial(LimitedObject.Get(), LockedLimitedGateMaterial, "LockedLimitedGateMaterial");
    return;
  }
  // A value of exactly 0 looks like a positive one.
  const size_t k = _gateType == GateTypes::Merge ? 2 : (_gateValue >= 0.0f ? 1 : 0);
  if (const rf::MaterialRef* m = At(GateMaterials, k, "GateMaterials"))
    ApplyMaterial(GateObject.Get(), *m, "GateMaterials");
  ApplyColor(k);
  if (!isLimitedGate) return;
  if (const rf::MaterialRef* m =
          At(LimitedMaterials, LimitValue >= 0.0f ? 1 : 0, "LimitedMaterials"))
    ApplyMaterial(LimitedObject.Get(), *m, "LimitedMaterials");
}

void GateBehaviour::SetGateCanvas() {
  SetText(GateTitleText, Caption(_gateType));
}

void GateBehaviour::CloseGate() {
  rf::Node* node = GetNode();
  rf::Tween::MoveY(node, kClosedY, kCloseTime);
  // Stops the sinking gate from being touched a second time. Neighbours are closed through here as
  // well, so taking one gate takes the others out of play.
  if (auto* collider = node->GetComponent<rf::Collider>()) collider->SetEnabled(false);
}

void GateBehaviour::Interact() {
  // A gate that is still locked gives nothing, but it closes along with its neighbours all the
  // same.
  if (!isLockedGate) {
    if (_gateType == GateTypes::Merge)
      MergeRow();
    else
      Bank();
  }
  CloseGate();
  for (const auto& neighbour : NeighbourGates)
    if (GateBehaviour* gate = neighbour.Get()) gate->CloseGate();
}

// Hands over only the first gun of the row. Without a player or guns nothing merges, and Interact
// still closes the gate.
void GateBehaviour::MergeRow() {
  auto* game = EX_GameManager::Instance();
  PlayerController* row = game ? game->player.Get() : nullptr;
  rf::Node* weapons = row ? row->Weapons() : nullptr;
  if (weapons && weapons->ChildCount() > 0) CheckMergeAllOn(weapons->Child(0));
}

void GateBehaviour::Bank() {
  IPopupText* popup = nullptr;
  auto* game = EX_GameManager::Instance();
  if (PlayerController* row = game ? game->player.Get() : nullptr) {
    SpawnPassEffect(*game, *row->GetNode());
    popup = SpawnPopup(*game, *row->GetNode());
  } else {
    Report("EX_GameManager.player is not set: no pass effect and no popup");
  }
  // Sits outside the player check, so the value is banked even when there is no player to show the
  // effect and popup on.
  if (IRowStats* stats = RowStats()) stats->SetGateValue(StatId(_gateType), GateValue());
  if (popup) {
    if (GateValue() > 0.0f)
      popup->SetText(PopupText(_gateType, GateValue()));
    else
      popup->SetText(PopupText(_gateType, GateValue()), kRed);
  }
  PassFeedback(GateValue() > 0.0f);
  // Raised after the stats have been given the value, so listeners run with it already passed on.
  // It fires for a negative fire rate gate too.
  if (_gateType == GateTypes::FireRate) EventManager::OnFireRateIncrease.Invoke();
}

// Good and bad passes must feel different, not only read different.
void GateBehaviour::PassFeedback(bool good) {
  rf::Audio::Play(good ? rf::Sfx::GatePassGood : rf::Sfx::GatePassBad);
  rf::Haptics::PlayPattern(rf::haptic_patterns::kGatePass);
  if (auto* camera = EX_CameraManager::Instance()) camera->Punch(good ? 3.0f : 1.5f);
  // A bad pass ends with the flash; the swell below is kept for good ones. It changes only the
  // scale, so it can run alongside the sinking, which changes y.
  if (!good) {
    if (auto* flash = ScreenFlash::Instance()) flash->Flash(kBadPassFlash, kBadPassFlashSeconds);
    return;
  }
  rf::Node* gate = GetNode();
  rf::Tween::Scale(gate, rf::Vec3(kPassPunch), kPassPunchHalf)
      .Relative()
      .Ease(rf::Ease::OutQuad)
      .Loops(2, rf::Loop::Yoyo);
}

void GateBehaviour::SpawnPassEffect(const EX_GameManager& game, rf::Node& player) const {
  const rf::Template* effect = game.doorParticle.asset.get();
  if (!effect) return Report("EX_GameManager.doorParticle is not set");
  const rf::Quat turn = rf::EulerToQuat(rf::Vec3(-90.0f, 0.0f, 0.0f));
  // A short effect: lent by the pool when the pool keeps it, so a pass allocates nothing.
  if (ObjectPool* pool = ObjectPool::Instance()) {
    // A node lent by the pool goes back to it after 2 s and must not be destroyed. When the pool
    // gives none, the code below makes one and destroys it after the same time.
    if (rf::Node* fx = pool->GetPooledObject(game.doorParticle, player.Position(), turn, &player)) {
      pool->ReturnToPool(fx, kPassEffectLife);
      return;
    }
  }
  rf::Host& host = rf::Host::Current();
  rf::Node* fx = host.Instantiate(*effect, player.Position(), turn, &player);
  host.GetScene().Destroy(fx, kPassEffectLife);
}

IPopupText* GateBehaviour::SpawnPopup(const EX_GameManager& game, rf::Node& player) const {
  const rf::Template* text = game.incrmenetalPopupText.asset.get();
  if (!text) {
    Report("EX_GameManager.incrmenetalPopupText is not set");
    return nullptr;
  }
  const rf::Vec3 at = player.Position() + rf::Vec3(0.0f, kPopupHeight, 0.0f);
  const rf::Quat upright(1.0f, 0.0f, 0.0f, 0.0f);
  // Lent by the pool when it keeps popups; the popup goes back there when it has faded.
  ObjectPool* pool = ObjectPool::Instance();
  rf::Node* root =
      pool ? pool->GetPooledObject(game.incrmenetalPopupText, at, upright, &player) : nullptr;
  if (!root) root = rf::Host::Current().Instantiate(*text, at, upright, &player);
  auto* popup = root->GetComponentInChildren<IPopupText>();
  // The caller gets null in this case, and Bank then sets no text.
  if (!popup) Report("EX_GameManager.incrmenetalPopupText has no EvolveText");
  return popup;
}

// A shot does one of three things, checked in this order. With a damage of 4, a locked gate loses
// 4 from its lock; a limited gate at 2 with a step of 0.5 goes to 2.5, whatever the damage; a
// plain gate at 2 goes to 6.
void GateBehaviour::Hit(float damage) {
  rf::Node* node = GetNode();
  StartHitMovement(*node);
  const float a = DamageOn(damage);
  if (isLockedGate) {
    SetLockedGateValue(std::clamp(_lockedGateValue - a, 0.0f, kMaxLock));
  } else if (isLimitedGate) {
    SetGateValue(GateValue() + LimitValue);
  } else {
    SetGateValue(GateValue() + a);
  }
  // The bounce is relative to the current scale, so the last one is finished first; otherwise
  // rapid fire would leave the gate larger and larger.
  rf::Tweens::Complete(node);
  rf::Tween::Scale(node, rf::Vec3(kBounce), kBounce).Relative().Loops(2, rf::Loop::Yoyo);
}

// Whatever is missing gets reported under the field's name, and the object keeps the look it had.
void GateBehaviour::ApplyMaterial(rf::Node* object, const rf::MaterialRef& material,
                                  const char* field) const {
  if (!material) return Report(std::string(field) + " has no material");
  auto* renderer = object ? object->GetComponent<rf::MeshRenderer>() : nullptr;
  if (!renderer) return Report(std::string("no MeshRenderer to show ") + field + " on");
  renderer->SetSharedMaterial(material);
}

void GateBehaviour::ApplyColor(size_t index) const {
  rf::UiImage* bg = GateBG.Get();
  if (!bg) return Report("GateBG is not set");
  if (index >= GateColors.size()) return Report(fmt::format("GateColors has no element {}", index));
  bg->SetColor(GateColors[index]);
}

// The pointer refers into the list itself, so use it at once and do not keep it across a change to
// the list. Null means the gap has already been reported.
const rf::MaterialRef* GateBehaviour::At(const std::vector<rf::MaterialRef>& list, size_t index,
                                         const char* field) const {
  if (index < list.size()) return &list[index];
  Report(fmt::format("{} has no element {}", field, index));
  return nullptr;
}

void GateBehaviour::Report(const std::string& problem) const {
  log_.Error(fmt::format("GateBehaviour on \"{}\"", GetNode()->Name()), problem);
}

}  // namespace rowfire
