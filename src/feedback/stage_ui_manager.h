#pragma once
// The stages of a level as a centred row of numbered indicators on the overlay: the stage in play
// shows `currentSprite`, passed stages `completedSprite`. Its node is an overlay node; the row is
// built by StartStageUIManager (scene data wires it: nothing in the game calls it) and advanced by
// the game manager's NextStage.
#include <vector>

#include "framework/singleton.h"
#include "platform/reflect/template.h"
#include "platform/render/texture.h"

namespace rowfire {

class StageUIManager : public Singleton<StageUIManager> {
 public:
  int stageCount = 0;  // copied from EX_GameManager.stageCount when the row is built
  // --- editor-set: an overlay node with an image; its first child carries a text label
  rf::TemplateRef stageIndicatorTemplate;
  rf::TextureRef completedSprite;
  rf::TextureRef currentSprite;
  int stageNumber = 0;  // the stage in play
  std::vector<rf::Ref<rf::Node>> stageInds;

  // Builds one indicator per stage, 30 units apart, and centres the row on this node's place.
  void StartStageUIManager();
  // The stage in play is cleared; the next one is in play. Only while a further stage exists.
  void NextStage();
  // The last stage is cleared.
  void Finish();

 private:
  void SetPicture(size_t index, const rf::TextureRef& sprite);
};

}  // namespace rowfire
