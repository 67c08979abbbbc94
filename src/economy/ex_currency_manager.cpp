/*
 * Keeps the player's balance in the preference store, shows it on a label and slides that label's
 * parent in and out. Changes go through SetMoney, which writes store and label together, and the
 * balance is read back from the store each time, with no cached copy to fall out of step.
 */
#include "economy/ex_currency_manager.h"

#include <fmt/format.h>

#include <cmath>

#include "economy/ex_incremental_manager.h"
#include "framework/dp_manager.h"
#include "framework/money_format.h"
#include "platform/tween/tween.h"

namespace rowfire {
namespace {
constexpr float kShownX = 0.0f;
constexpr float kHiddenX = 100.0f;
constexpr float kSlideSeconds = 0.25f;
}  // namespace

// The balance as stored, a debt included; the store's key rules read one that is not a finite
// float as 0.
float EX_CurrencyManager::Money() const {
  return rf::Prefs::GetFloat(keys::kCurrency, 0.0f);
}

float EX_CurrencyManager::IncomeMultiplier() const {
  const Incremental* income = RequiredUpgrade(kIncomeId);
  if (!income) return 1.0f;
  // An IncreaseAmount of 0.1 at level 5 gives 1.5.
  return 1.0f + income->IncreaseAmount * static_cast<float>(income->level);
}

void EX_CurrencyManager::EarnMoney(float value, float finMultiplier) {
  // With a balance of 100, a multiplier of 1.5, value 50 and finMultiplier 2, the new balance is
  // 250.
  SetMoney(Money() + (IncomeMultiplier() * value) * finMultiplier);
  if (auto* upgrades = EX_IncrementalManager::Instance()) upgrades->SetIncrementalButtons();
}

void EX_CurrencyManager::SpendMoney(float value) {
  SetMoney(Money() - value);
}

std::string EX_CurrencyManager::MoneyToText(float value) {
  return rowfire::MoneyToText(value);
}
std::string EX_CurrencyManager::MoneyToTextInt(float value) {
  return rowfire::MoneyToTextInt(value);
}

void EX_CurrencyManager::ShowCurrency() {
  SlideMoneyDisplay(kShownX);
}
void EX_CurrencyManager::CloseCurrency() {
  SlideMoneyDisplay(kHiddenX);
}

void EX_CurrencyManager::Start() {
  ShowCurrency();
  // Storing the balance over itself is what fills the label at the start.
  SetMoney(Money());
}

void EX_CurrencyManager::SetMoney(float value) {
  rf::Prefs::SetFloat(keys::kCurrency, value);
  if (rf::TextLabel* label = MoneyText.Get()) label->SetText(MoneyToText(value));
}

void EX_CurrencyManager::SlideMoneyDisplay(float local_x) {
  const rf::TextLabel* label = MoneyText.Get();
  // A label without a parent node has nothing to slide.
  rf::Node* display = label ? label->GetNode()->Parent() : nullptr;
  if (!display) return;
  rf::Tween::MoveLocalX(display, local_x, kSlideSeconds).Ease(rf::Ease::InBack);
}

}  // namespace rowfire
