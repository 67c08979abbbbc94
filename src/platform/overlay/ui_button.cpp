/*
 * Runs a button's bound operations and converts their list to and from JSON strings. A press on an
 * inactive or non-interactable button does nothing; otherwise it is counted and sounded before the
 * calls run in list order. Reading parses and checks each string before keeping it.
 */
#include "platform/overlay/ui_button.h"

#include "platform/audio/audio.h"
#include "platform/overlay/ui_button_codec.h"

namespace rf {

bool UiButton::Press() {
  if (!interactable || !IsActiveAndEnabled()) return false;
  ++presses_;
  Audio::Play(Sfx::Button);
  // A call may unload the scene or destroy this button; the list is copied first.
  const std::vector<BoundCall> calls = onClick.calls;
  for (const BoundCall& call : calls) operations::Invoke(call);
  return true;
}

}  // namespace rf

namespace rf::reflect {

// A value that is not a list leaves v unchanged; a bad entry is reported under its index and
// dropped, while the good ones still replace the old list.
void Codec<BoundCalls>::Read(BoundCalls& v, const Json& j, ReadContext& ctx) {
  if (!j.is_array()) return ctx.Error("expected a list of operation calls (strings)");
  BoundCalls out;
  for (size_t i = 0; i < j.size(); ++i) {
    ReadContext::Scope scope(ctx, std::to_string(i));
    BoundCall call;
    if (!j[i].is_string() || !operations::Parse(j[i].get<std::string>(), call)) {
      ctx.Error(
          "expected an operation call such as \"Manager.Operation\" or "
          "\"Manager.Operation(arg)\"");
      continue;
    }
    if (std::string why; !operations::Check(call, why)) {
      ctx.Error(why);
      continue;
    }
    out.calls.push_back(std::move(call));
  }
  v = std::move(out);
}

Json Codec<BoundCalls>::Write(const BoundCalls& v, const WriteContext&) {
  Json list = Json::array();
  for (const BoundCall& call : v.calls) {
    std::string text = call.name;
    // Without arguments the parentheses are left out; arguments 1 and 2 give "Name(1, 2)".
    if (!call.args.empty()) {
      text += "(";
      for (size_t i = 0; i < call.args.size(); ++i) text += (i ? ", " : "") + call.args[i];
      text += ")";
    }
    list.push_back(text);
  }
  return list;
}

}  // namespace rf::reflect
