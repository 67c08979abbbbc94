#pragma once
// The concrete game manager: starts the run, ends it, reports it, and holds the scene-wide
// references and tuning tables the other subsystems read.
#include <vector>

#include "framework/game_manager.h"
#include "platform/reflect/template.h"

namespace rowfire {

class PlayerController;
class LevelEnd;

class EX_GameManager : public GameManager<EX_GameManager> {
 public:
  int stageCount = 1;
  rf::Ref<LevelEnd> levelEnd;
  rf::Ref<PlayerController> player;
  rf::Ref<rf::Node> Banner;
  rf::TemplateRef bulletTemplate;
  std::vector<rf::Color> bulletColors;
  std::vector<int> weaponsLevelUpBulletCounts;
  float collectableHpIncreaseFactor = 0.05f;
  int weaponMaxLevel = 36;
  int level = 0;
  rf::TemplateRef evolveParticle;
  rf::TemplateRef bulletShredderParticle;
  rf::TemplateRef incrementEvolveParticle;
  rf::TemplateRef incrmenetalPopupText;
  rf::TemplateRef doorParticle;
  rf::TemplateRef incrementalParticle;
  rf::TemplateRef moneyText;

  void Start() override;
  void Update() override;
  void Perfect() override {}
  void Win() override;
  void Lose() override;
  void StartGame();
  void NextStage();
  static void CharacterRagdoll(rf::Node* characterParent);
  static void CharacterUnRagdoll(rf::Node* characterParent);

  int CurrentStageIndex() const { return currentStageIndex; }

 private:
  int currentStageIndex = 0;
};

}  // namespace rowfire
