/*
 * Makes the economy's components and the upgrade rows known to the reflection registry by field
 * name, and binds named operations to the upgrade manager's methods. RegisterEconomyTypes ends by
 * registering the operations, so one call does both. Each operation looks up the manager when it
 * runs, not when it is registered, so it may be registered before a manager exists and does
 * nothing while there is none.
 */
#include "economy/economy_types.h"

#include "economy/ex_currency_manager.h"
#include "economy/ex_incremental_manager.h"
#include "economy/player_stat_manager.h"
#include "platform/reflect/curve_codec.h"
#include "platform/reflect/operations.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/template_codec.h"

namespace rowfire {

void RegisterEconomyTypes() {
  using rf::reflect::Registry;
  using PS = PlayerStatManager;
  // The quoted names are separate from the member pointers, so renaming a C++ member leaves the
  // registered name as it was.
  Registry::Component<PS>("PlayerStatManager")
      .Field("DamageCurve", &PS::DamageCurve)
      .Field("GateDamageValue", &PS::GateDamageValue)
      .Field("FireRateCurve", &PS::FireRateCurve)
      .Field("GateFireRateValue", &PS::GateFireRateValue)
      .Field("BulletRangeCurve", &PS::BulletRangeCurve)
      .Field("GateRangeValue", &PS::GateRangeValue)
      .Field("Weapon_FireRateStats", &PS::Weapon_FireRateStats)
      .Field("Weapon_RangeStats", &PS::Weapon_RangeStats)
      .Field("Weapon_DamageStats", &PS::Weapon_DamageStats);
  // The balance has no field here because the component keeps it in the preference store.
  Registry::Component<EX_CurrencyManager>("EX_CurrencyManager")
      .Field("InGameMoney", &EX_CurrencyManager::InGameMoney)
      .Field("MoneyText", &EX_CurrencyManager::MoneyText);
  // Only the editor-set fields: level, currentCost and evolveLevel come from the store.
  Registry::Struct<Incremental>("Incremental")
      .Field("ID", &Incremental::ID)
      .Field("baseCost", &Incremental::baseCost)
      .Field("expoRatio", &Incremental::expoRatio)
      .Field("increment", &Incremental::increment)
      .Field("EnabledBtn", &Incremental::EnabledBtn)
      .Field("DisableBtn", &Incremental::DisableBtn)
      .Field("RwBtn", &Incremental::RwBtn)
      .Field("LevelText", &Incremental::LevelText)
      .Field("CostText", &Incremental::CostText)
      .Field("EffectText", &Incremental::EffectText)
      .Field("IncreaseAmount", &Incremental::IncreaseAmount)
      .Field("hasEvolve", &Incremental::hasEvolve)
      .Field("evolveRate", &Incremental::evolveRate)
      .Field("fillBar", &Incremental::fillBar);
  using IM = EX_IncrementalManager;
  // The elements of IncrementalList are the Incremental struct registered above, so a new per-row
  // field belongs there, not here.
  Registry::Component<IM>("EX_IncrementalManager")
      .Field("IncrementalButtons", &IM::IncrementalButtons)
      .Field("IncrementalList", &IM::IncrementalList)
      .NonEmpty()
      .Field("EnabledCostTextColor", &IM::EnabledCostTextColor)
      .Field("DisabledCostTextColor", &IM::DisabledCostTextColor);
  RegisterEconomyOperations();
}

// The upgrade panel's controls: the buy and reward buttons name the row's ID.
void RegisterEconomyOperations() {
  using rf::operations::Register;
  using IM = EX_IncrementalManager;
  // Both purchases take just an upgrade ID, so they share one handler; another method with that
  // signature only needs a line in this table.
  const std::pair<const char*, void (IM::*)(const std::string&)> purchases[] = {
      {"EX_IncrementalManager.BuyIncremental", &IM::BuyIncremental},
      {"EX_IncrementalManager.BuyIncrementalRW", &IM::BuyIncrementalRW},
  };
  for (const auto& [name, purchase] : purchases)
    Register(name,
             [purchase = purchase](const std::vector<std::string>& args) {
               // The handler copies the member pointer, so it outlives the local table. Reading
               // args[0] without a size check relies on the {1, 1} bounds given below, one
               // argument at least and at most.
               if (auto* upgrades = IM::Instance()) (upgrades->*purchase)(args[0]);
             },
             {1, 1});  // the upgrade ID
  // The last two operations ignore their arguments and so register without bounds.
  Register("EX_IncrementalManager.DisabledHaptic", [](const auto&) {
    if (auto* upgrades = IM::Instance()) upgrades->DisabledHaptic();
  });
  Register("EX_IncrementalManager.SetIncrementalButtons", [](const auto&) {
    if (auto* upgrades = IM::Instance()) upgrades->SetIncrementalButtons();
  });
}

}  // namespace rowfire
