// The upgrade panel of the start screen: its rows, its slide in and out, and the purchases.
#include <optional>
#include <string>
#include <utility>

#include "economy/ex_currency_manager.h"
#include "economy/ex_incremental_manager.h"
#include "economy/player_stat_manager.h"
#include "framework/dp_manager.h"
#include "framework/event_manager.h"
#include "framework/ex_game_manager.h"
#include "framework/interfaces.h"
#include "framework/number_format.h"
#include "framework/object_pool.h"
#include "platform/haptics/haptics.h"
#include "platform/tween/tween.h"
#include "player/player_controller.h"
#include "weapons/weapon_controller.h"

namespace rowfire {
namespace {

constexpr float kPanelShownY = 0.0f;
constexpr float kPanelHiddenY = -200.0f;
constexpr float kPanelSlide = 0.4f;
// Added to each axis of the row's scale, so a row at 1 grows to 1.015 and returns; each half takes
// kBounceHalf seconds.
constexpr float kBounceGrowth = 0.015f;
constexpr float kBounceHalf = 0.1f;
constexpr float kEffectLife = 2.0f;
constexpr float kPopupHeight = 2.0f;
constexpr float kDisabledAmplitude = 0.2f;
constexpr float kDisabledFrequency = 0.25f;
constexpr float kDisabledSeconds = 0.2f;
const rf::Color kFireRatePopupColor{0.0f, 1.0f, 1.0f, 1.0f};

// Null without a game manager or a player, so callers skip their effects and the purchase itself
// still goes through.
rf::Node* PlayerNode() {
  auto* game = EX_GameManager::Instance();
  PlayerController* row = game ? game->player.Get() : nullptr;
  return row ? row->GetNode() : nullptr;
}

rf::Quat FacingUp() {
  return rf::EulerToQuat(rf::Vec3(-90.0f, 0.0f, 0.0f));
}

// An effect template at `at`; null when the scene gives none.
rf::Node* Spawn(const rf::TemplateRef& effect, const rf::Vec3& at, const rf::Quat& rotation,
                rf::Node* parent) {
  const rf::Template* source = effect.asset.get();
  if (!source) return nullptr;
  return rf::Host::Current().Instantiate(*source, at, rotation, parent);
}

// A popup removes itself: lent by the pool when the pool keeps it, so that it goes back there.
rf::Node* SpawnPopup(const rf::TemplateRef& popup, const rf::Vec3& at, const rf::Quat& rotation,
                     rf::Node* parent) {
  // The pool is asked first; without a pool, or when it lends nothing, a plain copy is made
  // instead.
  if (ObjectPool* pool = ObjectPool::Instance())
    if (rf::Node* lent = pool->GetPooledObject(popup, at, rotation, parent)) return lent;
  return Spawn(popup, at, rotation, parent);
}

// The number an upgrade raises, as the row uses it now.
std::optional<float> UpgradedStat(const std::string& id) {
  // Income comes from the currency manager, the other stats from the stat manager. "Damage" and
  // unknown IDs give no value, which leaves the row's effect text empty.
  if (id == kIncomeId) {
    const EX_CurrencyManager* currency = EX_CurrencyManager::Instance();
    return currency ? std::optional(currency->IncomeMultiplier()) : std::nullopt;
  }
  const PlayerStatManager* stats = PlayerStatManager::Instance();
  if (!stats) return std::nullopt;
  if (id == kFireRateId) return stats->BulletRate();
  if (id == kRangeId) return stats->BulletRange();
  return std::nullopt;
}

// One decimal when that shows the change, else two; income drops the zeros a factor does not need.
std::pair<std::string, std::string> ShownPair(float before, float after, bool trim) {
  auto shown = [trim](float value, const char* format) {
    std::string s = FormatNumber(value, format);
    if (!trim) return s;
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    // Once the zeros are gone a bare separator may be left: "1.00" becomes "1." and then "1". The
    // comma covers number formats that use it as the decimal sign.
    if (!s.empty() && (s.back() == '.' || s.back() == ',')) s.pop_back();
    return s;
  };
  std::pair<std::string, std::string> pair{shown(before, "F1"), shown(after, "F1")};
  // The texts are compared, not the numbers: 0.71 and 0.74 both read "0.7", so both are formatted
  // again as "0.71" and "0.74". Both sides get the same format, though trimming may shorten one.
  if (pair.first == pair.second) pair = {shown(before, "F2"), shown(after, "F2")};
  return pair;
}

}  // namespace

// The stat readers take the upgrade's level from the list itself: one level is added for the
// "after" reading and taken back, so the card shows exactly what a purchase would bring.
std::string EX_IncrementalManager::EffectText(Incremental& inc) const {
  const std::optional<float> before = UpgradedStat(inc.ID);
  if (!before) return "";
  // The readers find the upgrade by its ID in the manager's list, so `inc` must be that list
  // entry; raising a copy would show no change. Nothing may return between this line and the one
  // that takes the level back, or the row would keep a level nobody bought.
  inc.level += 1;
  const std::optional<float> after = UpgradedStat(inc.ID);
  inc.level -= 1;
  const bool income = inc.ID == kIncomeId;
  const auto [from, to] = ShownPair(*before, after.value_or(*before), income);
  if (income) return "x" + from + " -> x" + to;
  return from + " -> " + to + (inc.ID == kFireRateId ? " /s" : " s");
}

void EX_IncrementalManager::SetIncrementalButtons() {
  // Without a currency manager the balance counts as 0, so a row with a price above 0 shows as
  // disabled.
  const float balance =
      EX_CurrencyManager::Instance() ? EX_CurrencyManager::Instance()->Money() : 0.0f;
  const bool offer_reward = rf::Prefs::GetInt(keys::kShowRw, 0) == 1;
  for (Incremental& inc : IncrementalList) {
    // Levels are stored from 0 but shown from 1: a new upgrade reads "Lv 1".
    if (rf::TextLabel* text = inc.LevelText.Get())
      text->SetText("Lv " + std::to_string(inc.level + 1));
    rf::TextLabel* cost = inc.CostText.Get();
    if (cost) cost->SetText(EX_CurrencyManager::MoneyToText(inc.currentCost));
    const bool affordable = !(balance < inc.currentCost);
    // The reward button stands in only for a price that is out of reach, and only while the stored
    // flag is 1.
    SetActive(inc.RwBtn, !affordable && offer_reward);
    SetActive(inc.DisableBtn, !affordable);
    if (cost) cost->SetColor(affordable ? EnabledCostTextColor : DisabledCostTextColor);
    if (rf::TextLabel* effect = inc.EffectText.Get()) effect->SetText(EffectText(inc));
  }
}

void EX_IncrementalManager::BuyIncremental(const std::string& ID) {
  Incremental* inc = FindIncremental(ID);
  if (!inc) return (void)FindRequired(ID);
  // Spending comes before the level changes, because StoreAfterPurchase overwrites currentCost
  // with the price of the next step.
  if (auto* currency = EX_CurrencyManager::Instance()) currency->SpendMoney(inc->currentCost);
  BounceRow(*inc);
  rf::Haptics::Play(rf::HapticPreset::MediumImpact);
  if (inc->ID == kDamageId)
    FillDamageSegment(*inc);
  else
    inc->level += 1;
  // Runs after the level is raised, so a listener that reads the fire rate during the event gets
  // the new one.
  if (inc->ID == kFireRateId) UpgradeFireRateFeedback();
  StoreAfterPurchase(*inc);
}

void EX_IncrementalManager::BuyIncrementalRW(const std::string& ID) {
  Incremental* inc = FindIncremental(ID);
  if (!inc) return (void)FindRequired(ID);
  BounceRow(*inc);
  rf::Haptics::Play(rf::HapticPreset::MediumImpact);
  // "Damage" too: the gun shows the new level at the next scene load.
  inc->level += 1;
  // For "Damage" the filled segments stay as they are and the price moves three steps: level 1
  // with 2 segments is step 5, level 2 with 2 segments is step 8.
  StoreAfterPurchase(*inc);
}

void EX_IncrementalManager::DisabledHaptic() {
  rf::Haptics::PlayConstant(kDisabledAmplitude, kDisabledFrequency, kDisabledSeconds);
}

void EX_IncrementalManager::ShowIncrementalButtons() {
  rf::Node* panel = IncrementalButtons.Get();
  if (!panel) return;
  rf::Tween::MoveY(panel, kPanelShownY, kPanelSlide).Ease(rf::Ease::OutBack);
}

void EX_IncrementalManager::CloseIncrementalButtons() {
  rf::Ref<rf::Node> panel = IncrementalButtons;
  if (!panel.Get()) return;
  // The callback holds its own copy of the reference, since it runs after this function has
  // returned. The panel stays active until the slide ends; hiding it earlier would cut the
  // movement off.
  rf::Tween::MoveY(panel.Get(), kPanelHiddenY, kPanelSlide)
      .Ease(rf::Ease::InBack)
      .OnComplete([panel] { SetActive(panel, false); });
}

// A bounce of the row that ends on its old scale, however fast the presses come.
void EX_IncrementalManager::BounceRow(const Incremental& inc) {
  const rf::Node* button = inc.EnabledBtn.Get();
  rf::Node* row = button ? button->Parent() : nullptr;
  if (!row) return;
  // The growth is relative to the scale at the start, so a bounce still running is finished first;
  // otherwise a quick second press would start from an enlarged row and settle there.
  rf::Tweens::Complete(row);
  rf::Tween::Scale(row, rf::Vec3(kBounceGrowth), kBounceHalf).Relative().Loops(2, rf::Loop::Yoyo);
}

void EX_IncrementalManager::FillDamageSegment(Incremental& inc) {
  // evolveLevel counts the filled segments, so before the increment it is also the index of the
  // next empty one.
  ColorSegment(inc, inc.evolveLevel, kFilledSegment);
  inc.evolveLevel += 1;
  auto* game = EX_GameManager::Instance();
  if (rf::Node* player = PlayerNode(); player && game) {
    if (rf::Node* fx =
            Spawn(game->incrementEvolveParticle, player->Position(), FacingUp(), nullptr))
      rf::Host::Current().GetScene().Destroy(fx, kEffectLife);
    // The template's own text shows, and the popup removes itself.
    SpawnPopup(game->incrmenetalPopupText, player->Position() + rf::Vec3(0.0f, kPopupHeight, 0.0f),
               FacingUp(), nullptr);
  }
  // With three segments, the purchase that takes evolveLevel from 2 to 3 sets it to 0 and raises
  // the level. The price still moves one step: level 1 with 2 segments is step 5, level 2 with
  // none is step 6. Without a bar the count is 0, so each purchase completes a level.
  if (inc.evolveLevel >= SegmentCount(inc)) {
    inc.evolveLevel = 0;
    inc.level += 1;
    if (WeaponController* gun = PlayerFirstGun()) {
      gun->EvolveIncremental(inc.level);
      gun->OnEvolveSetLevelElements(inc.level);
    }
    for (int i = 0; i < SegmentCount(inc); ++i) ColorSegment(inc, i, kEmptySegment);
  }
  // Stored here because StoreAfterPurchase writes only the level and the price.
  rf::Prefs::SetInt(keys::kEvolveLevel, inc.evolveLevel);
}

void EX_IncrementalManager::UpgradeFireRateFeedback() {
  auto* game = EX_GameManager::Instance();
  rf::Node* player = PlayerNode();
  if (player && game) {
    // Parented to the player, unlike the evolve effect, so it moves along with the row.
    if (rf::Node* fx = Spawn(game->incrementalParticle, player->Position(), FacingUp(), player))
      rf::Host::Current().GetScene().Destroy(fx, kEffectLife);
    rf::Node* popup = SpawnPopup(game->incrmenetalPopupText,
                                 player->Position() + rf::Vec3(0.0f, kPopupHeight, 0.0f),
                                 rf::Quat(1.0f, 0.0f, 0.0f, 0.0f), player);
    if (auto* text = popup ? popup->GetComponentInChildren<IPopupText>() : nullptr)
      text->SetText("+FIRERATE", kFireRatePopupColor);
  }
  // Raised outside the check above, so the guns are told even when there is no player or effect to
  // show.
  EventManager::OnFireRateIncrease.Invoke();
}

void EX_IncrementalManager::StoreAfterPurchase(Incremental& inc) {
  rf::Prefs::SetInt(keys::IncLevel(inc.ID), inc.level);
  // Must follow the changes to level and evolveLevel, which the price is computed from. With base
  // 100, increment 20 and expoRatio 10, reaching level 3 gives 100 + 60 + 60 = 220.
  inc.currentCost = FindNextCost(inc);
  rf::Prefs::SetFloat(keys::IncCost(inc.ID), inc.currentCost);
  if (inc.hasEvolve) CheckEvolve(inc);
  // All rows are refreshed, not just the bought one, since the lower balance may put other prices
  // out of reach.
  SetIncrementalButtons();
}

void EX_IncrementalManager::CheckEvolve(const Incremental& inc) const {
  // The zero test comes first because a modulo by 0 is undefined. A rate of 5 is due at levels 0,
  // 5, 10 and so on.
  const bool due = inc.level == 0 || (inc.evolveRate != 0 && inc.level % inc.evolveRate == 0);
  if (due && inc.ID == kIncomeId) rf::log::Info("Evolve");
}

}  // namespace rowfire
