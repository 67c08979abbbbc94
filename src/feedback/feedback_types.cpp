#include "feedback/evolve_text.h"
#include "feedback/popup_text.h"
#include "framework/game_types.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/template_codec.h"

namespace rowfire {

void RegisterFeedbackTypes() {
  using rf::reflect::Registry;
  Registry::Component<EvolveText>("EvolveText").Field("money", &EvolveText::money);
  // The other three fields are taken from the node on creation.
  Registry::Component<PopupText>("PopupText").Field("_parent", &PopupText::_parent);
}

}  // namespace rowfire
