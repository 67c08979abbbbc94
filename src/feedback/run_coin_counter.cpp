/*
 * Turns a pickup in the world into a coin flying across the overlay, and counts it on arrival. Fly
 * converts the pickup point with CounterLocal, takes the next flyer in turn and tweens it to the
 * icon; Land then adds the amount, rewrites the text and punches the icon. If the point, the flyer
 * or the icon is not available, Fly lands the amount directly, so the total does not depend on the
 * animation.
 */
#include "feedback/run_coin_counter.h"

#include <optional>

#include "framework/money_format.h"
#include "platform/input/input.h"
#include "platform/overlay/canvas.h"
#include "platform/overlay/ui_rect.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"

namespace rowfire {
namespace {

constexpr float kLandPunch = 0.35f;
constexpr float kLandPunchHalf = 0.06f;

// The search starts at the node itself and takes the nearest canvas; a null node gives null.
const rf::Canvas* CanvasAbove(const rf::Node* node) {
  for (; node; node = node->Parent())
    if (const auto* canvas = node->GetComponent<rf::Canvas>()) return canvas;
  return nullptr;
}

}  // namespace

void RunCoinCounter::Start() {
  SetActive(counter, false);
  for (const auto& flyer : flyers) SetActive(flyer, false);
}

void RunCoinCounter::Show() {
  shown_ = 0.0f;
  if (rf::TextLabel* text = amountText.Get()) text->SetText(MoneyToText(shown_));
  SetActive(counter, true);
}

std::optional<rf::Vec3> RunCoinCounter::CounterLocal(const rf::Vec3& at) const {
  const rf::Node* box = counter.Get();
  const auto* rect = box ? box->GetComponent<rf::UiRect>() : nullptr;
  const rf::Canvas* canvas = CanvasAbove(box);
  const rf::Camera* camera = rf::Camera::Main();
  if (!rect || !canvas || !camera) return std::nullopt;
  const rf::Vec2 screen = rf::Input::ScreenSize();
  rf::Vec3 point;
  if (!camera->WorldToScreen(at, screen, point)) return std::nullopt;
  // With corners (100, 40) and (300, 80) the centre is (200, 60). A point at (500, 360) under a
  // scale factor of 2 then becomes local (150, 150).
  const rf::Vec2 centre = (rect->ScreenMin() + rect->ScreenMax()) * 0.5f;
  const rf::Vec2 local = (rf::Vec2(point) - centre) / canvas->ScaleFactor(screen);
  return rf::Vec3(local.x, local.y, 0.0f);
}

void RunCoinCounter::Fly(float amount, const rf::Vec3& at) {
  const std::optional<rf::Vec3> from = CounterLocal(at);
  rf::Node* flyer = flyers.empty() ? nullptr : flyers[next_flyer_ % flyers.size()].Get();
  next_flyer_ += 1;
  const rf::Node* target = icon.Get();
  if (!from || !flyer || !target) return Land(amount);
  // A flyer still on its way lands at once: its coin is counted before the next one leaves.
  if (rf::Tweens::Complete(flyer) > 0) flyer->SetActive(false);
  flyer->SetActive(true);
  flyer->SetLocalPosition(*from);
  rf::Ref<RunCoinCounter> self(this);
  rf::Ref<rf::Node> coin(flyer);
  // The icon's local position is the goal as it stands, so the icon must share the flyers' parent
  // for the coin to end on it.
  rf::Tween::MoveLocal(flyer, target->LocalPosition(), kFlightSeconds)
      .Ease(rf::Ease::InQuad)
      .OnComplete([self, coin, amount] {
        SetActive(coin, false);
        if (RunCoinCounter* c = self.Get()) c->Land(amount);
      });
}

void RunCoinCounter::Land(float amount) {
  shown_ += amount;
  if (rf::TextLabel* text = amountText.Get()) text->SetText(MoneyToText(shown_));
  rf::Node* target = icon.Get();
  if (!target) return;
  // The punch is relative to the current scale. Starting one in the middle of another would take
  // the enlarged scale as its rest, and quick coins would leave the icon bigger.
  rf::Tweens::Complete(target);
  rf::Tween::Scale(target, rf::Vec3(kLandPunch), kLandPunchHalf)
      .Relative()
      .Loops(2, rf::Loop::Yoyo);
}

}  // namespace rowfire
