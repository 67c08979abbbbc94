#pragma once
// The title screen (the first scene of the list): shows the stage the player is at and loads the
// game scene when its play control is pressed.
#include "framework/singleton.h"
#include "platform/render/text_label.h"

namespace rowfire {

class HomeScreen : public Singleton<HomeScreen> {
 public:
  rf::Ref<rf::TextLabel> stageText;  // "STAGE " + (stored progress number + 1)
  int gameScene = 1;                 // index in the scene list

  void Start() override;
  void Play();
};

}  // namespace rowfire
