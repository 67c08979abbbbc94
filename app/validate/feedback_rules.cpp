// Floating texts: a popup template is a root with the text node as its child, and the popup the
// gates and upgrades write into carries the component they write through.
#include "app/validate/rule_helpers.h"
#include "feedback/evolve_text.h"
#include "framework/ex_game_manager.h"
#include "platform/render/text_label.h"

namespace rowfire::validate {
namespace {

void Popup(const EvolveText& popup, Findings& out) {
  if (!popup.GetNode()->GetComponent<rf::TextLabel>())
    out.push_back({"", "its node has no text label to show and fade"});
  if (!popup.GetNode()->Parent())
    out.push_back({"",
                   "it sits on the popup's root; it belongs on the text node below the root, "
                   "which it destroys when it has faded"});
}

void PopupTemplates(const EX_GameManager& gm, Findings& out) {
  if (gm.incrmenetalPopupText &&
      !gm.incrmenetalPopupText->Root().GetComponentInChildren<EvolveText>(true))
    out.push_back({"incrmenetalPopupText",
                   "incrmenetalPopupText has no EvolveText, and gates "
                   "and upgrades set their popup's text through it"});
}

}  // namespace

void AddFeedbackRules(ComponentRules& rules) {
  rules.On<EvolveText>(&Popup);
  rules.On<EX_GameManager>(&PopupTemplates);
}

}  // namespace rowfire::validate
