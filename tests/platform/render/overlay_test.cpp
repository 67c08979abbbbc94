// The screen overlay without a window: layout rectangles from anchors, pivots and scale, hit
// tests that respect what lies on top, and buttons whose presses run the bound operations.
#include "platform/overlay/overlay.h"

#include "platform/overlay/canvas.h"
#include "platform/overlay/ui_button.h"
#include "platform/overlay/ui_image.h"
#include "platform/overlay/ui_rect.h"
#include "platform/overlay/ui_slider.h"
#include "platform/reflect/codec.h"
#include "platform/reflect/operations.h"
#include "platform/reflect/template_library.h"
#include "render_fixture.h"

namespace rf {
namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class OverlayTest : public testing::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Calls().clear();
    operations::Register("Test.Record",
                         [](const std::vector<std::string>& args) {
                           Calls().push_back(args.empty() ? "-" : args[0]);
                         },
                         {0, 1});
    // A 1080 x 1920 reference canvas on a 540 x 960 screen: half a pixel per unit.
    ASSERT_TRUE(LoadNodes(R"j([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Play", "position": [0, 100, 0], "components": [
        {"type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
         "sizeDelta": [400, 200]},
        {"type": "UiImage"},
        {"type": "UiButton", "onClick": ["Test.Record(first)", "Test.Record(\"second\")"]}],
       "children": [{"name": "Label", "components": [
         {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -40]},
         {"type": "UiText", "text": "PLAY"}]}]},
      {"name": "Bar", "position": [0, -20, 0], "components": [
        {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
         "sizeDelta": [-100, 60]},
        {"type": "UiSlider", "interactable": true}]}]}])j"))
        << Issues();
    overlay = host->Get<Overlay>();
    host->GetInput().screen_size = {540, 960};
    host->Frame();
  }
  UiRect* Rect(const char* path) { return Find(path)->GetComponent<UiRect>(); }
  // A pointer that goes down at `down` on one frame and up at `up` on the next.
  void Click(Vec2 down, Vec2 up) {
    InputState& in = host->GetInput();
    in.pointer_position = down;
    in.pointer_down = in.pointer_held = true;
    overlay->PollInput(in);
    in.BeginFrame();
    in.pointer_position = up;
    in.pointer_held = false;
    in.pointer_up = true;
    overlay->PollInput(in);
    in.BeginFrame();
  }
  Overlay* overlay = nullptr;
};

TEST_F(OverlayTest, RectanglesFollowAnchorsPivotAndScale) {
  // Bottom centre, 100 units up: 200 x 100 pixels starting 50 pixels above the bottom.
  EXPECT_EQ(Rect("Canvas/Play")->ScreenMin(), Vec2(170, 50));
  EXPECT_EQ(Rect("Canvas/Play")->ScreenMax(), Vec2(370, 150));
  // Stretched inside its parent with a 20 unit margin all round.
  EXPECT_EQ(Rect("Canvas/Play/Label")->ScreenMin(), Vec2(180, 60));
  EXPECT_EQ(Rect("Canvas/Play/Label")->ScreenMax(), Vec2(360, 140));
  // Stretched across the top, 50 units in from each side, hanging 20 units below the top.
  EXPECT_EQ(Rect("Canvas/Bar")->ScreenMin(), Vec2(25, 920));
  EXPECT_EQ(Rect("Canvas/Bar")->ScreenMax(), Vec2(515, 950));

  // A scale bounce grows the button about its pivot (bottom centre), children with it.
  Find("Canvas/Play")->SetLocalScale(Vec3(2, 2, 1));
  Rect("Canvas/Play")->SetAnchoredPosition({0, 0});
  overlay->Layout({540, 960});
  EXPECT_EQ(Rect("Canvas/Play")->ScreenMin(), Vec2(70, 0));
  EXPECT_EQ(Rect("Canvas/Play")->ScreenMax(), Vec2(470, 200));
  EXPECT_EQ(Rect("Canvas/Play/Label")->ScreenMin(), Vec2(90, 20));
}

TEST_F(OverlayTest, CanvasScaleMatchesWidthHeightOrBoth) {
  Canvas c;
  struct Case {
    Vec2 screen;
    float match, scale;
  } cases[] = {{{540, 960}, 0.5f, 0.5f},
               {{1080, 960}, 0.0f, 1.0f},
               {{1080, 960}, 1.0f, 0.5f},
               {{1080, 480}, 0.5f, 0.5f}};
  for (const Case& k : cases) {
    c.matchWidthOrHeight = k.match;
    EXPECT_NEAR(c.ScaleFactor(k.screen), k.scale, 1e-5f) << k.screen.x << "x" << k.screen.y;
  }
}

TEST_F(OverlayTest, APressRunsEveryBoundOperationInOrder) {
  auto* button = Find("Canvas/Play")->GetComponent<UiButton>();
  EXPECT_TRUE(button->Press());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"first", "second"}));
  button->interactable = false;
  EXPECT_FALSE(button->Press());
  EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(OverlayTest, AClickPressesTheButtonWhenItGoesDownAndUpOnIt) {
  struct Case {
    Vec2 down, up;
    size_t calls;
  } cases[] = {
      {{270, 100}, {270, 100}, 2},  // on the label: it passes the pointer to the button
      {{175, 55}, {365, 145}, 2},   // corner to corner, still on it
      {{270, 100}, {270, 400}, 0},  // dragged off before release
      {{270, 400}, {270, 100}, 0},  // went down elsewhere
      {{20, 100}, {20, 100}, 0},    // nothing there
  };
  for (const Case& c : cases) {
    Calls().clear();
    Click(c.down, c.up);
    EXPECT_EQ(Calls().size(), c.calls)
        << c.down.x << "," << c.down.y << " -> " << c.up.x << "," << c.up.y;
  }
}

TEST_F(OverlayTest, WhatLiesOnTopTakesThePointer) {
  EXPECT_NE(overlay->ButtonAt({270, 100}), nullptr);
  // An image drawn after the button, over it, blocks it unless it ignores the pointer.
  Node* cover = scene().CreateNode("Cover", Find("Canvas"));
  auto* rect = cover->AddComponent<UiRect>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = {0, 0};
  auto* image = cover->AddComponent<UiImage>();
  overlay->Layout({540, 960});
  EXPECT_EQ(overlay->ButtonAt({270, 100}), nullptr);
  EXPECT_FALSE(overlay->ClickAt({270, 100}));
  image->raycastTarget = false;
  EXPECT_NE(overlay->ButtonAt({270, 100}), nullptr);
  // Hidden buttons take nothing.
  Find("Canvas/Play")->SetActive(false);
  overlay->Layout({540, 960});
  EXPECT_EQ(overlay->ButtonAt({270, 100}), nullptr);
  EXPECT_EQ(Calls().size(), 0u);
}

TEST_F(OverlayTest, AnInteractableSliderFollowsThePointer) {
  auto* slider = Find("Canvas/Bar")->GetComponent<UiSlider>();
  InputState& in = host->GetInput();
  in.pointer_position = {25 + 490 * 0.75f, 935};
  in.pointer_down = in.pointer_held = true;
  overlay->PollInput(in);
  EXPECT_NEAR(slider->NormalizedValue(), 0.75f, 1e-4f);
  slider->minValue = 10;
  slider->maxValue = 20;
  slider->SetValue(40);
  EXPECT_FLOAT_EQ(slider->Value(), 20);
}

TEST_F(OverlayTest, BadBindingsAreRefusedAtLoadAndUnknownOperationsLogged) {
  Fresh();
  EXPECT_FALSE(LoadNodes(R"j([{"name": "B", "components": [{"type": "UiButton",
      "onClick": ["Test.Record", "Broken(", 3, "Nobody.Home", "Test.Record(a, b)"]}]}])j"));
  const std::string issues = Issues();
  for (const char* expected :
       {"/components/0/onClick/1: expected an operation call",
        "/components/0/onClick/2: expected an operation call",
        "/components/0/onClick/3: no operation named \"Nobody.Home\"",
        "/components/0/onClick/4: \"Test.Record\" takes 0 to 1 arguments, given 2"})
    EXPECT_NE(issues.find(expected), std::string::npos) << expected << "\n" << issues;

  // Bindings made in code are checked when pressed; the next one still runs.
  Fresh();
  ASSERT_TRUE(LoadNodes(R"j([{"name": "B", "components": [{"type": "UiButton",
      "onClick": ["Test.Record(x)"]}]}])j"));
  auto* button = Find("B")->GetComponent<UiButton>();
  button->onClick.calls.insert(button->onClick.calls.begin(), BoundCall{"Nobody.Home", {}});
  Calls().clear();
  const int before = log::CountCaptured(LogLevel::Error, "Nobody.Home");
  EXPECT_TRUE(button->Press());
  EXPECT_EQ(log::CountCaptured(LogLevel::Error, "Nobody.Home"), before + 1);
  EXPECT_EQ(Calls(), std::vector<std::string>{"x"}) << "the next binding still runs";
  const reflect::Json dumped = reflect::DumpNode(*Find("B"));
  EXPECT_EQ(dumped["components"][0]["onClick"][1], "Test.Record(x)");
}

TEST_F(OverlayTest, FillAmountIsClamped) {
  UiImage image;
  image.SetFillAmount(1.5f);
  EXPECT_EQ(image.FillAmount(), 1.0f);
  image.SetFillAmount(-0.5f);
  EXPECT_EQ(image.FillAmount(), 0.0f);
}

}  // namespace
}  // namespace rf
