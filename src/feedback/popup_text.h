#pragma once
// A popup label with seven ways to show itself: each sets a text, bounces the node's scale, holds,
// then rises and fades (sprite included), and some remove a node at the end. Scene data may bind
// them; the game's code does not call them.
//
// Ids shared by every PopupText: "incScale" (bounces) and "incremental" (holds, rises, fades).
// SetLevelText completes every running tween of both ids first, whichever popup started it; the
// other operations add to whatever runs. The set-up steps are tweens of duration 0, so they land
// at the next tween update. Every operation expects a text label on the node; SetText and
// SetDamageText do nothing without one, the others log an error and do nothing.
#include <string>

#include "platform/overlay/ui_rect.h"
#include "platform/render/sprite.h"
#include "platform/render/text_label.h"
#include "platform/tween/tween_handle.h"

namespace rowfire {

class PopupText : public rf::Component {
 public:
  rf::Ref<rf::Node> _parent;  // editor-set: what SetEvolveText removes at the end
  // Filled on creation from the node: its layout rectangle, its text label, the first sprite on
  // it or below it.
  rf::Ref<rf::UiRect> _rectTransform;
  rf::Ref<rf::TextLabel> _incrementalText;
  rf::Ref<rf::Sprite> _spriteRenderer;

  static constexpr const char* kScaleId = "incScale";
  static constexpr const char* kFadeId = "incremental";

  void Awake() override;

  // "-<index> Year" in red; leaves the node in place, invisible.
  void SetLevelText(int index);
  // The number; removes this node once faded.
  void SetMoneyText(float index);
  void SetMoneyText(float index, const rf::Color& color, float fontSize,
                    const rf::TextureRef& icon);
  void SetMoneyTextCarve(float index, const rf::Color& color, float fontSize,
                         const rf::TextureRef& icon, float spriteSize);
  // Green text; removes this node's parent once faded.
  void SetText(const std::string& text);
  // "+<damage>" when `color` is green, else the text of -damage; drifts to a random x and
  // removes this node's parent once faded.
  void SetDamageText(float damage, const rf::Color& color, float fontSize);
  // Bounces what is shown; removes _parent 0.1 s after the fade.
  void SetEvolveText();

  // Colours count as equal when their squared distance is below 1e-10.
  static bool SameColor(const rf::Color& a, const rf::Color& b);

 private:
  enum class Removal { None, Node, Parent, EditorParent };
  struct Rise {
    rf::Vec3 to{0.0f};                // local position (only y unless `drift`)
    bool drift = false;               // move x and z too
    rf::Ref<rf::Sprite> sprite = {};  // faded with the text when set
    const char* id = nullptr;
    Removal removal = Removal::None;
    bool removal_on_sprite = false;  // wait for the sprite fade rather than the text fade
  };

  rf::TextLabel* Label(const char* operation);
  rf::Sprite* FirstSprite() const;
  void InstantSetUp(float sprite_alpha);
  void Bounce(float to, float time, const char* id);
  void Hold(float time, const char* id, const Rise& rise);
  void StartRise(const Rise& rise);
  void Remove(Removal removal, float delay);
};

}  // namespace rowfire
