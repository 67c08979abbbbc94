// Popup texts: the self-running EvolveText of gates and upgrades, and the seven PopupText
// operations: what each shows, how long it lives and what it removes.
#include "feedback/popup_text.h"

#include <functional>

#include "common/game_fixture.h"
#include "feedback/evolve_text.h"
#include "framework/ex_game_manager.h"
#include "framework/number_format.h"
#include "framework/object_pool.h"
#include "platform/reflect/template_library.h"
#include "platform/tween/tween.h"

namespace rowfire {
namespace {

// The colour also selects a sign in the operations table below: SetDamageText(5) shows "+5" in
// this green and "-5" in red.
const rf::Color kCyan{0, 1, 1, 1};
const rf::Color kGreen{0, 1, 0, 1};
const rf::Color kRed{1, 0, 0, 1};

class PopupTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    LoadGame();
  }
  // Frames until `node` is gone, at most `limit`; -1 if it stays.
  int FramesUntilGone(const rf::Ref<rf::Node>& node, int limit) {
    // The reference is passed by reference and turns false once its node is destroyed, which is
    // what the loop waits for. Counting starts at 1, so a node removed by the very next frame
    // gives 1.
    for (int frame = 1; frame <= limit; ++frame) {
      host->Frame();
      if (!node) return frame;
    }
    return -1;
  }
};

TEST_F(PopupTest, EvolveTextHoldsThenRisesFadesAndRemovesItsRoot) {
  struct Case {
    bool money;
    bool sprite;
    // Both are counted from the creation of the popup. The life is the hold plus a rise of 60
    // frames: 30 + 60 = 90, or 12 + 60 = 72 for money.
    int hold_frames, life_frames;
  } cases[] = {{false, false, 30, 90}, {true, false, 12, 72}, {false, true, 30, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "money " << c.money << " sprite " << c.sprite);
    rf::Node* anchor = scene().CreateNode("Anchor");
    anchor->SetPosition(rf::Vec3(0, 3, 0));
    std::vector<rf::reflect::Issue> issues;
    auto tmpl = host->Templates().Get("templates/popups/gate_popup.json", issues);
    ASSERT_TRUE(tmpl);
    rf::Ref<rf::Node> root = host->Instantiate(*tmpl, anchor->Position(), {}, anchor);
    auto* popup = root->GetComponentInChildren<EvolveText>();
    ASSERT_NE(popup, nullptr);
    rf::Node* node = popup->GetNode();
    // The icon is added before the first frame runs, so the popup can find it when its sequence
    // starts.
    rf::Sprite* sprite =
        c.sprite ? scene().CreateNode("Icon", node)->AddComponent<rf::Sprite>() : nullptr;
    popup->money = c.money;
    popup->SetText("+FIRERATE", kCyan);  // right after instantiation, as a gate does
    auto* text = node->GetComponent<rf::TextLabel>();
    const float y0 = node->LocalPosition().y;

    // Stops one frame short of the end of the hold, the last moment at which the height must still
    // be unchanged.
    host->RunFrames(c.hold_frames - 1);
    EXPECT_EQ(text->Text(), "+FIRERATE");
    EXPECT_EQ(text->Color(), kCyan) << "the first frame keeps the creator's text";
    EXPECT_FLOAT_EQ(node->LocalPosition().y, y0) << "still holding";
    // One frame ends the hold and 30 more reach the middle of the 60-frame rise. OutQuad at one
    // half gives 1 - 0.5 * 0.5 = 0.75 of the 2 units, so 1.5.
    host->RunFrames(31);
    EXPECT_NEAR(node->LocalPosition().y - y0, 2.0f * 0.75f, 0.15f) << "halfway up (OutQuad)";
    EXPECT_GT(text->Alpha(), 0.9f) << "readable until the last third of the rise";
    if (sprite) {
      EXPECT_NEAR(sprite->Alpha(), text->Alpha(), 1e-5f);
    }
    const int left = FramesUntilGone(root, 200);
    // hold_frames - 1 and 31 frames have run already, which makes hold_frames + 30. About 30 more
    // should remain. A result of -1 from the helper misses the expected life by far and fails
    // here.
    EXPECT_NEAR(c.hold_frames + 30 + left, c.life_frames, 1) << "root removed with the fade";
    EXPECT_TRUE(anchor) << "only the popup's own root goes";
  }
}

TEST_F(PopupTest, APooledPopupGoesBackToThePoolAndItsNextLoanStartsAfresh) {
  auto* pool = scene().FindComponent<ObjectPool>();
  auto* game = EX_GameManager::Instance();
  ASSERT_TRUE(pool && game);
  const rf::TemplateRef& tmpl = game->incrmenetalPopupText;
  ASSERT_GT(pool->IdleCount(tmpl), 0u) << "the game scene pools its popups";
  rf::Node* anchor = scene().CreateNode("Anchor");
  // Each call takes another copy from the pool and leaves it lent. The result is null when the
  // pool hands out nothing.
  auto lend = [&] {
    rf::Node* root = pool->GetPooledObject(tmpl, rf::Vec3(0, 3, 0), {}, anchor);
    return root ? root->GetComponentInChildren<EvolveText>() : nullptr;
  };
  EvolveText* first = lend();
  ASSERT_NE(first, nullptr);
  rf::Node* node = first->GetNode();
  auto* text = node->GetComponent<rf::TextLabel>();
  // Text, colour and height are read before SetText changes the label, as they are what the second
  // loan must show again.
  const std::string template_text = text->Text();
  const rf::Color template_color = text->Color();
  const float y0 = node->LocalPosition().y;
  first->SetText("+FIRERATE", kCyan);
  const rf::Ref<rf::Node> root = node->Parent();
  // The popup lives 90 frames, so 95 leave a few to spare for its return.
  host->RunFrames(95);
  ASSERT_TRUE(root) << "a lent popup is not destroyed";
  EXPECT_FALSE(root->ActiveSelf());
  EXPECT_EQ(root->Parent(), pool->PoolParent()) << "back in the pool once faded";
  EXPECT_FALSE(pool->IsLent(*root));

  // Oldest-returned first: the copy that just came back is the last one lent.
  EvolveText* again = nullptr;
  // The idle count is read once, before the first loan lowers it, so the loop lends each idle copy
  // exactly once. With three idle copies the third loan is the one that just came back, and
  // `again` ends up pointing to it.
  for (size_t n = pool->IdleCount(tmpl); n > 0; --n) again = lend();
  ASSERT_EQ(again, first);
  EXPECT_EQ(text->Text(), template_text) << "the template's text, not the last loan's";
  EXPECT_EQ(text->Color(), template_color);
  EXPECT_FLOAT_EQ(node->LocalPosition().y, y0);
  // 25 frames stay inside the 30-frame hold. The 70 that follow make 95 again, enough for a full
  // second life.
  host->RunFrames(25);
  EXPECT_FLOAT_EQ(node->LocalPosition().y, y0) << "holding again";
  host->RunFrames(70);
  EXPECT_FALSE(root->ActiveSelf()) << "the second loan runs its sequence and comes back too";
}

// The nodes form a chain, owner above holder above popup, so a test can tell at which level an
// operation removes. They are held as references that turn false on removal; the plain pointers
// may be used only while `node` is alive.
struct Popup {
  rf::Ref<rf::Node> owner, holder, node;
  PopupText* popup = nullptr;
  rf::TextLabel* text = nullptr;
  rf::Sprite* sprite = nullptr;
};

Popup Build(rf::Scene& scene, bool label = true) {
  Popup p;
  rf::Node* owner = scene.CreateNode("Owner");
  rf::Node* holder = scene.CreateNode("Holder", owner);
  rf::Node* node = scene.CreateNode("Popup", holder);
  // Without a label `text` stays null and the popup has only its icon. The word "keep" lets a test
  // see that an operation left the text alone.
  if (label) {
    p.text = node->AddComponent<rf::WorldText>();
    p.text->SetText("keep");
  }
  p.sprite = scene.CreateNode("Icon", node)->AddComponent<rf::Sprite>();
  p.popup = node->AddComponent<PopupText>();
  // The owner is set as _parent, two levels above the popup and distinct from its direct parent,
  // the holder. SetEvolveText is expected to remove this one, SetText and SetDamageText the
  // holder.
  p.popup->_parent = owner;
  p.owner = owner;
  p.holder = holder;
  p.node = node;
  return p;
}

TEST_F(PopupTest, EachOperationShowsItsTextAndEndsAsItShould) {
  enum class Gone { None, Node, Parent, Owner };
  const rf::Color gold{1, 0.8f, 0.2f, 1};
  // `text` is what the label shows one frame after the call, and end_y is the popup's local height
  // when it finishes or is removed.
  struct Case {
    const char* name;
    std::function<void(PopupText&)> call;
    const char* text;
    Gone gone;
    int frames;  // until the removal, or until the rise ends
    float end_y;
  } cases[] = {
      {"level", [](PopupText& p) { p.SetLevelText(3); }, "-3 Year", Gone::None, 72, 0.25f},
      {"money", [](PopupText& p) { p.SetMoneyText(2.5f); }, "2.5", Gone::Node, 90, 2.0f},
      {"money icon", [&](PopupText& p) { p.SetMoneyText(7, gold, 0.5f, {}); }, "7", Gone::None, 120,
       0.25f},
      {"carve", [&](PopupText& p) { p.SetMoneyTextCarve(9, gold, 0.5f, {}, 0.3f); }, "9",
       Gone::None, 60, 3.0f},
      {"text", [](PopupText& p) { p.SetText("GO"); }, "GO", Gone::Parent, 120, 1.0f},
      {"damage gain", [](PopupText& p) { p.SetDamageText(5, kGreen, 0.4f); }, "+5", Gone::Parent,
       66, 2.0f},
      {"damage other", [](PopupText& p) { p.SetDamageText(5, kRed, 0.4f); }, "-5", Gone::Parent, 66,
       2.0f},
      {"evolve", [](PopupText& p) { p.SetEvolveText(); }, "keep", Gone::Owner, 90, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own popup, since most operations destroy part of the chain.
    Popup p = Build(scene());
    c.call(*p.popup);
    host->Frame();
    EXPECT_EQ(p.text->Text(), c.text);
    // For Gone::None the reference stays empty, and the branch below never gets to the removal
    // loop.
    rf::Ref<rf::Node> removed = c.gone == Gone::Node     ? p.node
                                : c.gone == Gone::Parent ? p.holder
                                : c.gone == Gone::Owner  ? p.owner
                                                         : rf::Ref<rf::Node>();
    if (c.gone == Gone::None) {
      host->RunFrames(c.frames);
      EXPECT_NEAR(p.node->LocalPosition().y, c.end_y, 1e-5f);
      EXPECT_NEAR(p.text->Alpha(), 0.0f, 1e-5f);
      EXPECT_NEAR(p.node->LocalScale().x, 1.0f, 1e-5f) << "the bounce is back";
      EXPECT_TRUE(p.node) << "left in place, invisible";
      continue;
    }
    float last_y = 0.0f;
    // Starts at 1 because one frame has already run before the text check.
    int frame = 1;
    // The limit ends the loop when nothing is removed; the count of 400 then fails the removal
    // time check.
    while (removed && frame < 400) {
      // The height is read before each frame, since the node may not exist after it. The last
      // value is therefore one frame old, which the tolerance of 0.05 allows for.
      last_y = p.node ? p.node->LocalPosition().y : last_y;
      host->Frame();
      ++frame;
    }
    EXPECT_NEAR(frame, c.frames, 1) << "removal time";
    EXPECT_NEAR(last_y, c.end_y, 0.05f);
    EXPECT_EQ(bool(p.owner), c.gone != Gone::Owner) << "nothing above the named node goes";
  }
}

TEST_F(PopupTest, SetUpDetails) {
  const rf::Color gold{1, 0.8f, 0.2f, 1};
  Popup money = Build(scene());
  money.popup->SetMoneyTextCarve(1, gold, 0.45f, {}, 0.3f);
  host->Frame();
  // Compared as three components to leave out alpha, which is already falling.
  EXPECT_EQ(rf::Vec3(money.text->Color()), rf::Vec3(gold));
  EXPECT_FLOAT_EQ(money.text->FontSize(), 0.45f);
  EXPECT_NEAR(money.sprite->GetNode()->LocalScale().x, 0.3f, 1e-5f);
  // After one frame about 0.967 is expected. The tolerance of 0.01 excludes both a hidden sprite
  // and one still at full alpha.
  EXPECT_NEAR(money.sprite->Alpha(), 1.0f - 2.0f / 60.0f, 0.01f) << "shown, and fading at once";

  Popup level = Build(scene());
  // Made fully visible first, so that the 0 read below can only come from SetLevelText.
  level.sprite->SetAlpha(1.0f);
  level.popup->SetLevelText(2);
  host->Frame();
  EXPECT_EQ(level.text->Color(), kRed);
  EXPECT_FLOAT_EQ(level.sprite->Alpha(), 0.0f) << "the level text hides the sprite";
  EXPECT_NEAR(level.node->LocalPosition().y, 0.1f, 1e-5f);

  Popup damage = Build(scene());
  damage.popup->SetDamageText(5, kGreen, 0.4f);
  // 56 frames stay short of the 66 at which this popup is removed, so its position can still be
  // read.
  host->RunFrames(6 + 50);
  EXPECT_LE(std::abs(damage.node->LocalPosition().x), 2.0f) << "drifts to x in [-2, 2]";
}

TEST_F(PopupTest, LevelTextCutsOtherPopupsHoldShort) {
  Popup waiting = Build(scene());
  waiting.popup->SetMoneyText(1);  // holds 0.5 s under "incremental"
  // Only 6 of the 30 hold frames pass, so the popup is still waiting when the level text arrives.
  host->RunFrames(6);
  Popup level = Build(scene());
  level.popup->SetLevelText(4);
  host->RunFrames(2);
  EXPECT_GT(waiting.node->LocalPosition().y, 0.1f) << "its hold was completed: it rises now";
  // The rise of 60 frames starts with the cut and 2 of them have run, which leaves 58. Had the
  // hold run its full length, 90 - 6 - 2 = 82 would remain.
  EXPECT_NEAR(FramesUntilGone(waiting.node, 200), 60 - 2, 1) << "removed a second after the cut";
}

TEST_F(PopupTest, WithoutATextLabelNothingHappens) {
  Popup bare = Build(scene(), false);
  // The loaded scene may have tweens of its own, so the count is compared with this value and not
  // with zero. No frame runs in between that could change it.
  const size_t tweens = rf::Tweens::LiveCount();
  bare.popup->SetText("x");
  bare.popup->SetDamageText(1, kGreen, 1);
  EXPECT_EQ(rf::Tweens::LiveCount(), tweens);
  bare.popup->SetLevelText(1);
  EXPECT_EQ(rf::Tweens::LiveCount(), tweens);
  // The three calls together log one error, not one each.
  EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Error, "no text label"), 1);
  host->RunFrames(200);
  EXPECT_TRUE(bare.node);
}

TEST(PopupColor, GreenWithinTheTolerance) {
  // A difference of 0.000001 in one channel still counts as the same colour, while 0.01 does not.
  EXPECT_TRUE(PopupText::SameColor(kGreen, rf::Color(0, 1, 1e-6f, 1)));
  EXPECT_FALSE(PopupText::SameColor(kGreen, rf::Color(0, 0.99f, 0, 1)));
  EXPECT_FALSE(PopupText::SameColor(kGreen, kCyan));
}

}  // namespace
}  // namespace rowfire
