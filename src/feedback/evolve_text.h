#pragma once
// A floating popup text that runs itself: from its first frame it holds (0.5 s, or 0.2 s with
// `money`), then rises 2 units while its text and sprite fade over 1 s, and then destroys the
// popup's root, the parent of its node. Its node carries the text label; a sprite on the node or
// below it is optional. Set the text right after instantiating: the first frame keeps it.
#include <string>

#include "platform/render/sprite.h"
#include "platform/render/text_label.h"

namespace rowfire {

class EvolveText : public rf::Component {
 public:
  bool money = false;  // the short hold

  static constexpr float kLongHold = 0.5f;
  static constexpr float kShortHold = 0.2f;
  static constexpr float kRise = 2.0f;  // units up, relative to where the text is
  static constexpr float kFadeTime = 1.0f;

  void Start() override;
  void SetText(const std::string& text);
  void SetText(const std::string& text, const rf::Color& color);

 private:
  void RiseAndFade();
  rf::Node* PopupRoot() const;

  rf::Ref<rf::TextLabel> text_;
  rf::Ref<rf::Sprite> sprite_;
};

}  // namespace rowfire
