#pragma once
// The player's money. The balance lives in the preference store under "Currency" (a float, read
// on every access, stored at once on every change; it may go negative). Money picked up during a
// run is held apart in InGameMoney until the level-complete flow pays it out with EarnMoney,
// raised by the "Income" upgrade's multiplier.
#include <string>

#include "framework/singleton.h"
#include "platform/render/text_label.h"

namespace rowfire {

class EX_CurrencyManager : public Singleton<EX_CurrencyManager> {
 public:
  float InGameMoney = 0.0f;          // collected this run, not yet paid out
  rf::Ref<rf::TextLabel> MoneyText;  // the balance; its node's parent is the sliding display

  // The stored balance; a stored value that is not a finite float reads as 0 (logged once).
  float Money() const;
  // 1 + IncreaseAmount x level of the "Income" upgrade (1 when there is none).
  float IncomeMultiplier() const;

  // Balance += IncomeMultiplier x value x finMultiplier; then the upgrade rows are refreshed.
  void EarnMoney(float value, float finMultiplier);
  // Balance -= value, unchecked: the buy buttons only offer what the balance covers.
  void SpendMoney(float value);
  void EarnInGameMoney(float value) { InGameMoney += value; }

  static std::string MoneyToText(float value);
  static std::string MoneyToTextInt(float value);

  // Slide the money display in (local x 0) and out (local x 100): 0.25 s tweens, InBack.
  void ShowCurrency();
  void CloseCurrency();

  // Shows the display with the saved balance.
  void Start() override;

 private:
  void SetMoney(float value);
  void SlideMoneyDisplay(float local_x);
};

}  // namespace rowfire
