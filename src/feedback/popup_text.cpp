/*
 * Shows a popup as a chain of tweens. An operation sets up the label, Bounce scales the node up
 * and back, Hold waits, StartRise moves and fades it, and the end of a fade calls Remove where a
 * removal is asked for. The Rise value carries each operation's choices through Hold to StartRise.
 * The later steps run from callbacks that hold Refs and test them, so a popup destroyed on the way
 * ends its chain quietly. Awake has to run first, since it finds the label.
 */
#include "feedback/popup_text.h"

#include "framework/number_text.h"
#include "framework/time_manager.h"
#include "platform/core/once_log.h"
#include "platform/core/random.h"
#include "platform/tween/property_tweens.h"

namespace rowfire {
namespace {

const rf::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const rf::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kRiseTime = 1.0f;
constexpr float kStartY = 0.1f;
constexpr float kDriftX = 2.0f;  // damage texts drift to a random x in [-2, 2]
constexpr float kEvolveRemovalDelay = 0.1f;

// A null id leaves the tween without one, so completing kScaleId or kFadeId does not reach it.
// SetText, SetDamageText and SetEvolveText rely on this to run apart from the shared ids.
rf::TweenHandle WithId(rf::TweenHandle tween, const char* id) {
  return id ? tween.Id(id) : tween;
}

}  // namespace

// Alpha counts like the other channels. A difference of 0.000005 in one channel gives 2.5e-11 and
// passes as equal; 0.0001 gives 1e-8 and does not.
bool PopupText::SameColor(const rf::Color& a, const rf::Color& b) {
  const rf::Color d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

void PopupText::Awake() {
  _spriteRenderer = GetNode()->GetComponentInChildren<rf::Sprite>(true);
  _rectTransform = GetNode()->GetComponent<rf::UiRect>();
  _incrementalText = GetNode()->GetComponent<rf::TextLabel>();
}

void PopupText::SetLevelText(int index) {
  rf::TextLabel* text = Label("SetLevelText");
  if (!text) return;
  // Sprite alpha 0 hides the sprite, and the Rise below names no sprite, so only the text is seen.
  InstantSetUp(0.0f);
  text->SetText("-" + IntegerText(index) + " Year");
  text->SetColor(kRed);
  // Each Complete comes before the new tween of the same id is made; the other way round it would
  // end this popup's own bounce or hold at once.
  rf::Tweens::Complete(kScaleId);
  Bounce(2.0f, 0.4f, kScaleId);
  rf::Tweens::Complete(kFadeId);
  Hold(0.2f, kFadeId, {.to = rf::Vec3(0.0f, 0.25f, 0.0f), .id = kFadeId});
}

void PopupText::SetMoneyText(float index) {
  rf::TextLabel* text = Label("SetMoneyText");
  if (!text) return;
  InstantSetUp(1.0f);
  text->SetText(GeneralNumber(index));
  // The node goes about 1.5 s after the call: 0.5 s of hold, then the 1 s fade. If there is no
  // sprite, StartRise waits for the text fade instead, so the removal still happens.
  Hold(0.5f, kFadeId,
       {.to = rf::Vec3(0.0f, 2.0f, 0.0f),
        .sprite = FirstSprite(),
        .id = kFadeId,
        .removal = Removal::Node,
        .removal_on_sprite = true});
}

void PopupText::SetMoneyText(float index, const rf::Color& color, float fontSize,
                             const rf::TextureRef& icon) {
  rf::TextLabel* text = Label("SetMoneyText");
  if (!text) return;
  // The alpha of `color` does not last: InstantSetUp below brings the text to alpha 1.
  text->SetColor(color);
  text->SetFontSize(fontSize);
  if (rf::Sprite* sprite = FirstSprite()) sprite->SetPicture(icon);
  InstantSetUp(1.0f);
  text->SetText(GeneralNumber(index));
  Bounce(1.5f, 0.3f, kScaleId);
  // The bounce takes 0.3 s each way, so it is over before this 1 s hold ends. No removal is set:
  // the node stays, faded out.
  Hold(1.0f, kFadeId, {.to = rf::Vec3(0.0f, 0.25f, 0.0f), .sprite = FirstSprite(), .id = kFadeId});
}

void PopupText::SetMoneyTextCarve(float index, const rf::Color& color, float fontSize,
                                  const rf::TextureRef& icon, float spriteSize) {
  rf::TextLabel* text = Label("SetMoneyTextCarve");
  if (!text) return;
  text->SetColor(color);
  text->SetFontSize(fontSize);
  if (rf::Sprite* sprite = FirstSprite()) {
    sprite->SetPicture(icon);
    rf::Tween::Scale(sprite->GetNode(), spriteSize, 0.0f);
  }
  InstantSetUp(1.0f);
  text->SetText(GeneralNumber(index));
  Bounce(1.2f, 0.2f, kScaleId);
  // There is no hold here, so the rise and the fade run together with the bounce.
  StartRise({.to = rf::Vec3(0.0f, 3.0f, 0.0f), .sprite = FirstSprite(), .id = kFadeId});
}

void PopupText::SetText(const std::string& text) {
  rf::TextLabel* label = _incrementalText.Get();
  if (!label) return;
  label->SetColor(kGreen);
  InstantSetUp(-1.0f);
  label->SetText(text);
  Bounce(1.5f, 0.3f, nullptr);
  Hold(1.0f, nullptr, {.to = rf::Vec3(0.0f, 1.0f, 0.0f), .removal = Removal::Parent});
}

void PopupText::SetDamageText(float damage, const rf::Color& color, float fontSize) {
  rf::TextLabel* label = _incrementalText.Get();
  if (!label) return;
  label->SetColor(color);
  if (rf::UiRect* rect = _rectTransform.Get()) rect->SetSizeDelta(rf::Vec2(0.5f, 0.5f));
  label->SetFontSize(fontSize);
  InstantSetUp(-1.0f);
  // With damage 5, green shows the text of 5 after a "+", and another colour shows the text of -5.
  // A negative damage in another colour therefore reads as a positive number.
  label->SetText(SameColor(color, kGreen) ? "+" + GeneralNumber(damage) : GeneralNumber(-damage));
  Bounce(1.5f, 0.3f, nullptr);
  // The hold is shorter than the 0.6 s bounce, so the popup is already moving while it scales. The
  // two do not clash, as one drives position and the other scale.
  Hold(0.1f, nullptr,
       {.to = rf::Vec3(0.0f, 2.0f, 0.0f), .drift = true, .removal = Removal::Parent});
}

void PopupText::SetEvolveText() {
  // InstantSetUp is not called, so the height and alphas start from whatever the node has now.
  if (!Label("SetEvolveText")) return;
  Bounce(1.2f, 0.2f, nullptr);
  Hold(0.4f, nullptr,
       {.to = rf::Vec3(0.0f, 0.2f, 0.0f),
        .sprite = _spriteRenderer,
        .removal = Removal::EditorParent});
}

rf::TextLabel* PopupText::Label(const char* operation) {
  rf::TextLabel* text = _incrementalText.Get();
  if (!text)
    rf::OnceLog::ForHost().Error(
        rf::OnNode(std::string("PopupText.") + operation, GetNode()->Name()),
        "the node has no text label");
  return text;
}

rf::Sprite* PopupText::FirstSprite() const {
  return GetNode()->GetComponentInChildren<rf::Sprite>(true);
}

// Local y, text alpha and (when `sprite_alpha` >= 0) sprite alpha, as tweens of duration 0.
void PopupText::InstantSetUp(float sprite_alpha) {
  rf::Tween::MoveLocalY(GetNode(), kStartY, 0.0f);
  rf::Tween::TextAlpha(_incrementalText.Get(), 1.0f, 0.0f);
  // SetText and SetDamageText pass -1 to leave the sprite's alpha alone.
  if (sprite_alpha < 0.0f) return;
  if (rf::Sprite* sprite = FirstSprite()) rf::Tween::SpriteAlpha(sprite, sprite_alpha, 0.0f);
}

// Runs for twice `time` and ends at scale 1, whatever the scale was before. The callback keeps
// `id` as a bare pointer, so pass only null or a string that outlives the tween, such as the two
// constants.
void PopupText::Bounce(float to, float time, const char* id) {
  WithId(rf::Tween::Scale(GetNode(), to, time), id)
      .OnComplete([node = rf::Ref<rf::Node>(GetNode()), time, id] {
        if (rf::Node* n = node.Get()) WithId(rf::Tween::Scale(n, 1.0f, time), id);
      });
}

void PopupText::Hold(float time, const char* id, const Rise& rise) {
  auto* clock = EX_TimeManager::Instance();
  // Without a time manager the chain stops here: the popup keeps its look and is neither faded nor
  // removed.
  if (!clock) return;
  // The timer is made on the time manager's node, not on the popup's. `rise` is captured by copy
  // because the callers pass a temporary.
  WithId(rf::Tween::Timer(clock->GetNode(), time,
                          [self = rf::Ref<PopupText>(this), rise] {
                            if (PopupText* p = self.Get()) p->StartRise(rise);
                          }),
         id);
}

void PopupText::StartRise(const Rise& rise) {
  rf::Node* node = GetNode();
  if (rise.drift) {
    // The target is a local position, not an offset, so x ends between -2 and 2 wherever the popup
    // started.
    const rf::Vec3 to(rf::Random::Current().Range(-kDriftX, kDriftX), rise.to.y, rise.to.z);
    WithId(rf::Tween::MoveLocal(node, to, kRiseTime), rise.id);
  } else {
    WithId(rf::Tween::MoveLocalY(node, rise.to.y, kRiseTime), rise.id);
  }
  // The sprite is looked up only now, because it may have gone during the hold.
  rf::Sprite* sprite = rise.sprite.Get();
  rf::TweenHandle sprite_fade;
  if (sprite) sprite_fade = WithId(rf::Tween::SpriteAlpha(sprite, 0.0f, kRiseTime), rise.id);
  rf::TweenHandle text_fade =
      WithId(rf::Tween::TextAlpha(_incrementalText.Get(), 0.0f, kRiseTime), rise.id);
  if (rise.removal == Removal::None) return;
  // The removal waits for the sprite when asked to, and for the text when there is no sprite.
  rf::TweenHandle last = rise.removal_on_sprite && sprite ? sprite_fade : text_fade;
  // For SetEvolveText this makes 0.4 s of hold, 1 s of fade and 0.1 s of delay, 1.5 s in all.
  const float delay = rise.removal == Removal::EditorParent ? kEvolveRemovalDelay : 0.0f;
  last.OnComplete([self = rf::Ref<PopupText>(this), removal = rise.removal, delay] {
    if (PopupText* p = self.Get()) p->Remove(removal, delay);
  });
}

void PopupText::Remove(Removal removal, float delay) {
  rf::Node* target = nullptr;
  switch (removal) {
    case Removal::None:
      return;
    case Removal::Node:
      target = GetNode();
      break;
    case Removal::Parent:
      target = GetNode()->Parent();
      break;
    case Removal::EditorParent:
      target = _parent.Get();
      break;
  }
  // Only Parent and EditorParent can arrive here without a target, hence the two wordings of the
  // error.
  if (!target) {
    rf::OnceLog::ForHost().Error(
        rf::OnNode("PopupText", GetNode()->Name()),
        std::string("nothing to remove (") +
            (removal == Removal::Parent ? "no parent" : "_parent is not set") + ")");
    return;
  }
  if (delay > 0.0f)
    target->GetScene()->Destroy(target, delay);
  else
    target->GetScene()->Destroy(target);
}

}  // namespace rowfire
