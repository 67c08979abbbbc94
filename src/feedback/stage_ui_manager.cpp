/*
 * Builds a row of numbered indicators and swaps their pictures as stages pass. stageInds is in
 * stage order and stageNumber is a zero-based index into it, while the labels count from 1.
 * StartStageUIManager has to come first: until then SetPicture finds no indicator and changes
 * nothing. It should run once per row, since each call appends indicators and shifts the node
 * again.
 */
#include "feedback/stage_ui_manager.h"

#include <string>

#include "framework/ex_game_manager.h"
#include "platform/core/once_log.h"
#include "platform/host.h"
#include "platform/overlay/ui_image.h"
#include "platform/render/text_label.h"

namespace rowfire {
namespace {

constexpr float kStep = 30.0f;  // overlay units between indicators

}  // namespace

void StageUIManager::StartStageUIManager() {
  const EX_GameManager* game = EX_GameManager::Instance();
  stageCount = game ? game->stageCount : 1;
  const rf::Template* indicator = stageIndicatorTemplate.asset.get();
  if (!indicator) {
    rf::OnceLog::ForHost().Error(rf::OnNode("StageUIManager", GetNode()->Name()),
                                 "stageIndicatorTemplate is not set; no stage row is shown");
    return;
  }
  rf::Host& host = rf::Host::Current();
  rf::Node* self = GetNode();
  for (int i = 0; i < stageCount; ++i) {
    // An overlay child keeps its layout values under the row's node, wherever that node is.
    rf::Node* ind = host.InstantiateLocal(*indicator, *self);
    const rf::Vec3 p = ind->LocalPosition();
    ind->SetLocalPosition(rf::Vec3(p.x + kStep * static_cast<float>(i), p.y, p.z));
    rf::TextLabel* label =
        ind->ChildCount() > 0 ? ind->Child(0)->GetComponent<rf::TextLabel>() : nullptr;
    if (label) label->SetText(std::to_string(i + 1));
    stageInds.push_back(ind);
  }
  const rf::Vec3 p = self->LocalPosition();
  // Half the row's width, 30 * (n - 1) / 2. For 4 stages the indicators sit at offsets 0 to 90,
  // and a shift of 45 puts them at -45 to 45.
  const int shift = 15 * stageCount - 15;
  self->SetLocalPosition(rf::Vec3(p.x - static_cast<float>(shift), p.y, p.z));
  SetPicture(0, currentSprite);
}

void StageUIManager::NextStage() {
  SetPicture(static_cast<size_t>(stageNumber), completedSprite);
  // Past the last stage SetPicture ignores the index, but stageNumber still advances.
  SetPicture(static_cast<size_t>(stageNumber) + 1, currentSprite);
  stageNumber += 1;
}

void StageUIManager::Finish() {
  if (!stageInds.empty()) SetPicture(stageInds.size() - 1, completedSprite);
}

void StageUIManager::SetPicture(size_t index, const rf::TextureRef& sprite) {
  if (index >= stageInds.size()) return;
  rf::Node* ind = stageInds[index].Get();
  if (auto* image = ind ? ind->GetComponent<rf::UiImage>() : nullptr) image->SetPicture(sprite);
}

}  // namespace rowfire
