#pragma once
// A floating popup text that runs itself: from its first frame it holds (0.5 s, or 0.2 s with
// `money`), then rises 2 units while its text and sprite fade over 1 s, and then removes the
// popup's root, the parent of its node. Its node carries the text label; a sprite on the node or
// below it is optional. Set the text right after instantiating: the first frame keeps it.
// A popup lent by the object pool goes back to it instead of being destroyed, and each loan
// starts from the template's text, colour and pose, whatever the last one left.
#include <string>

#include "framework/interfaces.h"
#include "platform/render/sprite.h"
#include "platform/render/text_label.h"
#include "platform/tween/ease.h"

namespace rowfire {

class EvolveText : public rf::Component, public IPopupText {
 public:
  bool money = false;  // the short hold

  static constexpr float kLongHold = 0.5f;
  static constexpr float kShortHold = 0.2f;
  static constexpr float kRise = 2.0f;  // units up, relative to where the text is
  static constexpr float kFadeTime = 1.0f;
  static constexpr rf::Ease kFadeEase = rf::Ease::InExpo;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void SetText(const std::string& text) override;
  void SetText(const std::string& text, const rf::Color& color) override;

 private:
  // How the popup looks before its sequence: what a new loan starts from.
  struct Rest {
    rf::Vec3 position{0.0f};
    std::string text;
    rf::Color text_color{1.0f};
    rf::Color sprite_color{1.0f};
  };
  void Begin();
  void ClearOlderOnAnchor();
  void RiseAndFade();
  void Remove();
  void Restore();
  rf::Node* PopupRoot() const;

  rf::Ref<rf::TextLabel> text_;
  rf::Ref<rf::Sprite> sprite_;
  Rest rest_;
  long enabled_frame_ = -1;  // the frame of the last enable; -1: its first frame has run
  bool ran_ = false;         // a sequence ran: the next enable is a new loan
  long begun_frame_ = -1;    // the frame this loan's sequence began; -1: not yet
  int life_ = 0;             // counts the sequences, so a timer of an earlier loan does nothing
};

}  // namespace rowfire
