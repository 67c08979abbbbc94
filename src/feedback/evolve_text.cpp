#include "feedback/evolve_text.h"

#include "framework/time_manager.h"
#include "platform/core/log.h"
#include "platform/tween/property_tweens.h"

namespace rowfire {

void EvolveText::Start() {
  text_ = GetNode()->GetComponent<rf::TextLabel>();
  sprite_ = GetNode()->GetComponentInChildren<rf::Sprite>();
  auto* time = EX_TimeManager::Instance();
  if (!time) return;
  rf::Tween::Timer(time->GetNode(), money ? kShortHold : kLongHold,
                   [self = rf::Ref<EvolveText>(this)] {
                     if (EvolveText* e = self.Get()) e->RiseAndFade();
                   });
}

void EvolveText::SetText(const std::string& text) {
  auto* label = GetNode()->GetComponent<rf::TextLabel>();
  if (!label)
    return rf::log::Error("EvolveText on \"" + GetNode()->Name() + "\" has no text label");
  label->SetText(text);
}

void EvolveText::SetText(const std::string& text, const rf::Color& color) {
  SetText(text);
  if (auto* label = GetNode()->GetComponent<rf::TextLabel>()) label->SetColor(color);
}

void EvolveText::RiseAndFade() {
  rf::Node* node = GetNode();
  if (rf::Sprite* sprite = sprite_.Get()) rf::Tween::SpriteAlpha(sprite, 0.0f, kFadeTime);
  rf::Tween::MoveLocalY(node, kRise, kFadeTime).Relative();
  rf::TextLabel* text = text_.Get();
  if (!text) {
    // No fade to wait for: the popup still goes when it would have.
    rf::log::Error("EvolveText on \"" + node->Name() + "\" has no text label");
    node->GetScene()->Destroy(PopupRoot(), kFadeTime);
    return;
  }
  rf::Tween::TextAlpha(text, 0.0f, kFadeTime).OnComplete([self = rf::Ref<EvolveText>(this)] {
    if (EvolveText* e = self.Get()) e->GetNode()->GetScene()->Destroy(e->PopupRoot());
  });
}

rf::Node* EvolveText::PopupRoot() const {
  if (rf::Node* root = GetNode()->Parent()) return root;
  rf::log::Error("EvolveText on \"" + GetNode()->Name() +
                 "\" is a popup root itself; it removes only its own node");
  return GetNode();
}

}  // namespace rowfire
