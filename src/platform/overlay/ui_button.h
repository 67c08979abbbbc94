#pragma once
// A control whose press runs the operations bound to it in the scene data, in order:
// "onClick": ["EX_GameManager.StartGame", "EX_IncrementalManager.BuyIncremental(Damage)"].
// The pointer presses it when it goes down and comes back up over it (see Overlay); code and
// scenario tests press it with Press().
#include <vector>

#include "platform/reflect/codec_fwd.h"
#include "platform/reflect/operations.h"
#include "platform/scene/node.h"

namespace rf {

// Operation calls read from a list of strings; a string that is not a call is refused at load.
struct BoundCalls {
  std::vector<BoundCall> calls;
};

class UiButton : public Component {
 public:
  BoundCalls onClick;
  bool interactable = true;
  rf::Color pressedTint{0.82f, 0.82f, 0.82f, 1.0f};  // multiplies the images while held

  // Runs every bound operation (an unknown one is logged and skipped). False when the button is
  // not interactable or not active and enabled.
  bool Press();
  int PressCount() const { return presses_; }

 private:
  int presses_ = 0;
};

}  // namespace rf

template <>
struct rf::reflect::Codec<rf::BoundCalls>;  // ui_button_codec.h
