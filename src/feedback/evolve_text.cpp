#include "feedback/evolve_text.h"

#include <vector>

#include "framework/object_pool.h"
#include "framework/time_manager.h"
#include "platform/core/once_log.h"
#include "platform/time.h"
#include "platform/tween/property_tweens.h"
#include "platform/tween/tween.h"

namespace rowfire {

void EvolveText::Awake() {
  text_ = GetNode()->GetComponent<rf::TextLabel>();
  sprite_ = GetNode()->GetComponentInChildren<rf::Sprite>();
  rest_.position = GetNode()->LocalPosition();
  if (const rf::TextLabel* text = text_.Get()) {
    rest_.text = text->Text();
    rest_.text_color = text->Color();
  }
  if (const rf::Sprite* sprite = sprite_.Get()) rest_.sprite_color = sprite->Color();
}

void EvolveText::OnEnable() {
  if (ran_) Restore();
  begun_frame_ = -1;
  enabled_frame_ = rf::Time::FrameCount();
}

// The first frame of each life, a loan's as a new copy's (Start runs only once): the frame after
// the one it was enabled in, as for a copy instantiated then.
void EvolveText::Update() {
  if (enabled_frame_ < 0 || rf::Time::FrameCount() == enabled_frame_) return;
  enabled_frame_ = -1;
  ran_ = true;
  Begin();
}

// A new popup on the same anchor takes the spot: the older ones there go at once, so two texts
// never print over each other.
void EvolveText::ClearOlderOnAnchor() {
  const rf::Node* root = GetNode()->Parent();
  const rf::Node* anchor = root ? root->Parent() : nullptr;
  if (!anchor) return;
  std::vector<rf::Ref<EvolveText>> older;
  for (const auto& sibling : anchor->Children()) {
    if (sibling.get() == root || !sibling->ActiveSelf()) continue;
    for (const auto& child : sibling->Children()) {
      auto* popup = child->GetComponent<EvolveText>();
      if (popup && popup->money == money && popup->begun_frame_ >= 0 &&
          popup->begun_frame_ < begun_frame_)
        older.emplace_back(popup);
    }
  }
  for (const auto& popup : older)
    if (EvolveText* e = popup.Get()) e->Remove();
}

void EvolveText::Begin() {
  begun_frame_ = rf::Time::FrameCount();
  ClearOlderOnAnchor();
  // The creator may add a sprite or the label after instantiating: look again on the first frame.
  if (!text_) text_ = GetNode()->GetComponent<rf::TextLabel>();
  if (!sprite_) {
    sprite_ = GetNode()->GetComponentInChildren<rf::Sprite>();
    if (const rf::Sprite* sprite = sprite_.Get()) rest_.sprite_color = sprite->Color();
  }
  auto* time = EX_TimeManager::Instance();
  if (!time) return;
  const int life = ++life_;
  rf::Tween::Timer(time->GetNode(), money ? kShortHold : kLongHold,
                   [self = rf::Ref<EvolveText>(this), life] {
                     EvolveText* e = self.Get();
                     if (e && e->life_ == life) e->RiseAndFade();
                   });
}

// A new loan: back to the template's look before the creator sets its text.
void EvolveText::Restore() {
  rf::Node* node = GetNode();
  rf::Tweens::Kill(node);
  node->SetLocalPosition(rest_.position);
  if (rf::TextLabel* text = text_.Get()) {
    rf::Tweens::Kill(text);
    text->SetText(rest_.text);
    text->SetColor(rest_.text_color);
  }
  if (rf::Sprite* sprite = sprite_.Get()) {
    rf::Tweens::Kill(sprite);
    sprite->SetColor(rest_.sprite_color);
  }
}

void EvolveText::SetText(const std::string& text) {
  auto* label = GetNode()->GetComponent<rf::TextLabel>();
  if (!label)
    return rf::OnceLog::ForHost().Error(rf::OnNode("EvolveText", GetNode()->Name()),
                                        "no text label");
  label->SetText(text);
}

void EvolveText::SetText(const std::string& text, const rf::Color& color) {
  SetText(text);
  if (auto* label = GetNode()->GetComponent<rf::TextLabel>()) label->SetColor(color);
}

// The fades hold the popup readable for the first two thirds of the rise and clear it in the
// last third (InExpo), so a popup never lingers as a large half-transparent ghost.
void EvolveText::RiseAndFade() {
  rf::Node* node = GetNode();
  if (rf::Sprite* sprite = sprite_.Get())
    rf::Tween::SpriteAlpha(sprite, 0.0f, kFadeTime).Ease(kFadeEase);
  rf::Tween::MoveLocalY(node, kRise, kFadeTime).Relative();
  rf::TextLabel* text = text_.Get();
  if (!text) {
    // No fade to wait for: the popup still goes when it would have.
    rf::OnceLog::ForHost().Error(rf::OnNode("EvolveText", node->Name()), "no text label");
    node->GetScene()->Schedule(kFadeTime, rf::Ref<rf::Object>(this), [this] { Remove(); });
    return;
  }
  rf::Tween::TextAlpha(text, 0.0f, kFadeTime)
      .Ease(kFadeEase)
      .OnComplete([self = rf::Ref<EvolveText>(this)] {
        if (EvolveText* e = self.Get()) e->Remove();
      });
}

void EvolveText::Remove() {
  rf::Node* root = PopupRoot();
  rf::Scene& scene = *GetNode()->GetScene();
  if (ObjectPool* pool = scene.FindComponent<ObjectPool>(); pool && pool->IsLent(*root))
    return pool->ReturnPooledObject(root);
  scene.Destroy(root);
}

rf::Node* EvolveText::PopupRoot() const {
  if (rf::Node* root = GetNode()->Parent()) return root;
  rf::OnceLog::ForHost().Error(rf::OnNode("EvolveText", GetNode()->Name()),
                               "a popup root itself; it removes only its own node");
  return GetNode();
}

}  // namespace rowfire
