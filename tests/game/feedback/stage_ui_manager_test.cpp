// The row of stage indicators: how it is laid out and which picture each indicator shows.
#include "feedback/stage_ui_manager.h"

#include "common/game_fixture.h"
#include "framework/ex_game_manager.h"
#include "platform/host.h"
#include "platform/overlay/ui_image.h"
#include "platform/render/text_label.h"

namespace rowfire::testing {
namespace {

class StageRowTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    LoadGame();
    stages = StageUIManager::Instance();
    ASSERT_NE(stages, nullptr);
    std::vector<rf::reflect::Issue> issues;
    // The template and both pictures are set by the test, so the results don't depend on what the
    // scene assigns.
    stages->stageIndicatorTemplate.asset =
        host->Templates().Get("templates/ui/stage_indicator.json", issues);
    ASSERT_TRUE(issues.empty()) << issues.front().ToString();
    // Only the paths are compared, so two distinct names are enough.
    stages->currentSprite = rf::TextureRef{"textures/current.png"};
    stages->completedSprite = rf::TextureRef{"textures/completed.png"};
  }
  std::vector<std::string> Pictures() const {
    std::vector<std::string> out;
    // Follows the order of stageInds, so the front is the first stage and the back the last.
    for (const auto& ind : stages->stageInds)
      out.push_back(ind->GetComponent<rf::UiImage>()->Picture().path);
    return out;
  }
  float TemplateY() const { return stages->stageIndicatorTemplate->Root().LocalPosition().y; }
  StageUIManager* stages = nullptr;
};

TEST_F(StageRowTest, TheRowIsCentredOnTheNodesPlace) {
  struct Case {
    int count;
    // Indicators stand 30 apart, so the first lies at -(count - 1) * 15: for four that is -45.
    std::vector<float> xs;  // about the node's starting place
    std::vector<std::string> labels;
  } cases[] = {
      {1, {0}, {"1"}},
      {3, {-30, 0, 30}, {"1", "2", "3"}},
      {4, {-45, -15, 15, 45}, {"1", "2", "3", "4"}},
  };
  const float template_x = 4.0f;
  const float template_y = TemplateY();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // Each case needs a fresh game, since the last one moved the row and filled it. SetUp also
    // fetches `stages` again, and the framework's own TearDown later matches the last SetUp.
    TearDown();
    SetUp();
    // Away from the canvas origin: a child that kept its world position would show it.
    stages->GetNode()->SetLocalPosition(rf::Vec3(120.0f, 300.0f, 0.0f));
    const rf::Vec3 start = stages->GetNode()->LocalPosition();
    EX_GameManager::Instance()->stageCount = c.count;
    stages->StartStageUIManager();
    EXPECT_EQ(stages->stageCount, c.count);
    ASSERT_EQ(stages->stageInds.size(), static_cast<size_t>(c.count));
    // The row is centred by moving the parent node, while the children keep counting up from the
    // template's x. For four stages the shift is -45 and the last child is at 4 + 90 = 94, so it
    // appears at -45 + 94 - 4 = 45.
    const float shift = stages->GetNode()->LocalPosition().x - start.x;
    for (int i = 0; i < c.count; ++i) {
      rf::Node* ind = stages->stageInds[i].Get();
      EXPECT_EQ(ind->Parent(), stages->GetNode());
      EXPECT_FLOAT_EQ(ind->LocalPosition().x, template_x + 30.0f * i);
      EXPECT_FLOAT_EQ(ind->LocalPosition().y, template_y);
      EXPECT_FLOAT_EQ(shift + ind->LocalPosition().x - template_x, c.xs[i]);
      EXPECT_EQ(ind->Child(0)->GetComponent<rf::TextLabel>()->Text(), c.labels[i]);
    }
    EXPECT_EQ(Pictures().front(), "textures/current.png");
  }
}

TEST_F(StageRowTest, PassedStagesShowTheCompletedPicture) {
  EX_GameManager::Instance()->stageCount = 3;
  stages->StartStageUIManager();
  stages->NextStage();
  stages->NextStage();
  EXPECT_EQ(Pictures(),
            (std::vector<std::string>{"textures/completed.png", "textures/completed.png",
                                      "textures/current.png"}));
  // Counts from 0, so after two steps it is the index of the third and last stage, which only
  // Finish marks as completed.
  EXPECT_EQ(stages->stageNumber, 2);
  stages->Finish();
  EXPECT_EQ(Pictures().back(), "textures/completed.png");
}

TEST_F(StageRowTest, WithoutATemplateNothingIsBuilt) {
  // With the template cleared the row stays empty, and the later NextStage and Finish must cope
  // with that; they have no result to check.
  stages->stageIndicatorTemplate = {};
  stages->StartStageUIManager();
  EXPECT_TRUE(stages->stageInds.empty());
  stages->NextStage();
  stages->Finish();
}

}  // namespace
}  // namespace rowfire::testing
