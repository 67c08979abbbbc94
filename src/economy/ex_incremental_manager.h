#pragma once
// The upgrades bought between runs, in display order. On its first frame the manager loads each
// entry's level and price from the preference store (a saved price stays in force even when the
// scene's price coefficients change); lookups by ID take the first entry with that ID.
#include <string>
#include <vector>

#include "economy/incremental.h"
#include "framework/singleton.h"
#include "platform/core/once_log.h"

namespace rowfire {

class WeaponController;

class EX_IncrementalManager : public Singleton<EX_IncrementalManager> {
 public:
  using Incremental = rowfire::Incremental;

  rf::Ref<rf::Node> IncrementalButtons;  // the panel holding every row
  std::vector<Incremental> IncrementalList;
  rf::Color EnabledCostTextColor{1.0f};
  rf::Color DisabledCostTextColor{1.0f};

  void Start() override;

  // The first entry whose ID equals `ID` (exact, case-sensitive); null when there is none.
  // Pointers stay valid while the list is not resized.
  Incremental* FindIncremental(const std::string& ID);
  const Incremental* FindIncremental(const std::string& ID) const;
  // FindIncremental for an ID the game cannot do without; a missing one is logged once.
  const Incremental* FindRequired(const std::string& ID) const;

  // What one more level of `inc` changes, from the real stat before and after it: "2.0 -> 2.2 /s"
  // for fire rate (shots a second), "0.65 -> 0.72 s" for range (a bullet's flight), "x1 -> x1.1"
  // for income; empty for an upgrade without such a number ("Damage" fills its bar).
  std::string EffectText(Incremental& inc) const;
  // Refreshes every row of the upgrade panel: level, price and whether it can be paid (a
  // balance equal to the price can). The buy button itself is never hidden: the "disabled" look
  // lies over it while the price is out of reach.
  void SetIncrementalButtons();
  // A paid purchase: spends the price unchecked (the row's disabled look is the guard), bounces
  // the row, and raises the upgrade; "Damage" fills a bar segment and a full bar evolves the
  // player's first gun, "FireRate" updates every gun's fire rate at once. Stores what changed.
  void BuyIncremental(const std::string& ID);
  // The same without payment, and "Damage" takes a whole level without touching its bar.
  void BuyIncrementalRW(const std::string& ID);
  // The buzz of a press on a row that cannot be paid.
  void DisabledHaptic();
  // Slide the panel in (world y 0) / out (world y -200, then deactivated), 0.4 s.
  void ShowIncrementalButtons();
  void CloseIncrementalButtons();

 private:
  void BounceRow(const Incremental& inc);
  void FillDamageSegment(Incremental& inc);
  void UpgradeFireRateFeedback();
  void StoreAfterPurchase(Incremental& inc);
  void CheckEvolve(const Incremental& inc) const;
  void LoadIncrementals();
  void LoadDamageEntry(Incremental& inc);
  static WeaponController* PlayerFirstGun();
  void WarnRepeatedIds() const;
  float FindNextCost(const Incremental& inc) const { return NextCost(inc); }
  // The segments of the "Damage" bar (its children); 0 without a bar.
  static int SegmentCount(const Incremental& inc);
  static void ColorSegment(const Incremental& inc, int index, const rf::Color& color);

  mutable rf::OnceLog missing_;  // IDs asked for and not in the list, each logged once
};

// The manager's entry for `ID` (logged once when missing), or null; for the stat formulas and the
// income multiplier, which read it on every evaluation.
const Incremental* RequiredUpgrade(const std::string& ID);

}  // namespace rowfire
