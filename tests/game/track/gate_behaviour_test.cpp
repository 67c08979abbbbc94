// Stat gates on the real gate template in the game scene: what they show, how shots change
// them, locks, passing, banking and closing with their neighbours.
#include "track/gate_behaviour.h"

#include <algorithm>
#include <functional>

#include "common/game_fixture.h"
#include "economy/player_stat_manager.h"
#include "feedback/evolve_text.h"
#include "framework/event_manager.h"
#include "framework/ex_game_manager.h"
#include "framework/number_format.h"
#include "platform/overlay/ui_image.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "player/player_controller.h"

namespace rowfire {
namespace {

using Type = GateBehaviour::GateTypes;

// The fixture has two stages. Load fills stats and player, so it has to run before Make or any
// check that uses them. Make then builds gates one at a time inside that loaded scene. The static
// helpers read a gate from the outside, through its text, material, visibility and collider, so
// the tests check what the player would see as well as the stored numbers.
class GateTest : public testing::GameTest {
 protected:
  void SetUp() override { GameTest::SetUp(); }
  // Kept out of SetUp so that a test can change stored preferences first, as the one for the lock
  // multiplier does. Both pointers are null until this has run.
  void Load() {
    LoadGame();
    stats = PlayerStatManager::Instance();
    player = EX_GameManager::Instance()->player.Get()->GetNode();
  }
  // A gate from the template, away from the track, set up by its first frame.
  GateBehaviour* Make(const std::function<void(GateBehaviour&)>& edit, float x = 30.0f) {
    // The edit runs after the gate is created but before its first frame, so the gate's set-up
    // already sees the changed fields. A field changed after Make returns comes too late for that
    // set-up. The default x of 30 keeps the gate out of the row's way, so nothing but the test
    // touches it.
    std::vector<rf::reflect::Issue> issues;
    auto tmpl = host->Templates().Get("templates/gates/gate.json", issues);
    EXPECT_TRUE(tmpl) << (issues.empty() ? "" : issues[0].ToString());
    // EXPECT_TRUE records the failure but carries on, so this return is what prevents the
    // dereference of an empty template below.
    if (!tmpl) return nullptr;
    auto* gate = host->Instantiate(*tmpl, rf::Vec3(x, 0.0f, 10.0f))->GetComponent<GateBehaviour>();
    edit(*gate);
    host->Frame();
    return gate;
  }
  // Hands back the shared material itself, so comparing it with an entry of the gate's material
  // lists checks that it is the same object and not merely one that looks alike.
  static rf::Material* MaterialOf(const rf::Ref<rf::Node>& node) {
    return node->GetComponent<rf::MeshRenderer>()->SharedMaterial();
  }
  static const std::string& ValueText(const GateBehaviour& g) { return g.GateValueText->Text(); }
  // Parents count here: an object that is active itself but sits under a hidden canvas is reported
  // as not shown.
  static bool Shown(const rf::Ref<rf::Node>& node) { return node->ActiveInHierarchy(); }
  static bool ColliderOn(const GateBehaviour& g) {
    return g.GetNode()->GetComponent<rf::Collider>()->Enabled();
  }
  // Assumes 60 frames a second. Adding 0.5 rounds to the nearest frame: 0.4 s gives about 24.5,
  // cut to 24, where a product just below 24 would otherwise lose a frame.
  void Seconds(float s) { host->RunFrames(static_cast<int>(s * 60.0f + 0.5f)); }
  // Looks at the player's direct children and adds 0 or 1 for each, so a popup with several parts
  // still counts once, and children without an EvolveText, such as the burst, are left out.
  int PopupsUnderPlayer() const {
    int n = 0;
    for (const auto& child : player->Children())
      n += child->GetComponentInChildren<EvolveText>() != nullptr;
    return n;
  }

  PlayerStatManager* stats = nullptr;
  rf::Node* player = nullptr;
};

TEST(GateText, NumbersCaptionsAndPopups) {
  // The expected strings use a point for decimals, so the display locale is pinned for the length
  // of this test.
  testing::DisplayLocaleScope classic(std::locale::classic());
  // Without a limit the fraction is dropped towards zero, so -2.7 reads -2 and 1234.9 reads 1234.
  // Limited values keep their decimals.
  struct Case {
    float value;
    bool limited;
    const char* text;
  } values[] = {{-2.7f, false, "-2"},     {2.7f, false, "2"},        {0.0f, false, "0"},
                {1234.9f, false, "1234"}, {2.0f, true, "2"},         {0.5f, true, "0.5"},
                {-1.25f, true, "-1.25"},  {0.1f + 0.2f, true, "0.3"}};
  for (const Case& c : values)
    EXPECT_EQ(GateBehaviour::ValueText(c.value, c.limited), c.text) << c.value << " " << c.limited;
  // A limited value is summed in float steps; it shows at the places of its step, never as the
  // float's tail (15.79999, 5.399999).
  struct Rounded {
    // Each row reads start, step, number of shots, text. The row from -2 in ten steps of 0.2 ends
    // near zero and must read 0, with neither a tail nor a minus sign.
    float start, step;
    int shots;
    const char* text;
  } sums[] = {{0.0f, 0.2f, 79, "15.8"}, {2.0f, 0.2f, 17, "5.4"}, {-2.0f, -0.2f, 9, "-3.8"},
              {0.0f, 0.25f, 3, "0.75"}, {8.0f, -1.0f, 9, "-1"},  {0.5f, 1.0f, 2, "2.5"},
              {-2.0f, 0.2f, 10, "0"},   {0.0f, 0.1f, 3, "0.3"},  {1.0f, 0.001f, 1, "1.001"}};
  for (const Rounded& c : sums) {
    float value = c.start;
    // Adds the step again and again on purpose. Computing start + shots * step would round only
    // once or twice and hide the drift that the text has to cope with.
    for (int i = 0; i < c.shots; ++i) value += c.step;
    // The start counts as well as the step: 0.5 with a step of 1 gives 2.5 after two shots, and
    // the step's own zero places would lose the half.
    const int places =
        std::max(GateBehaviour::DecimalsOf(c.step), GateBehaviour::DecimalsOf(c.start));
    EXPECT_EQ(GateBehaviour::ValueText(value, true, places), c.text)
        << c.start << " + " << c.shots << " x " << c.step;
  }
  // A third has no short decimal form, so the search for its places has to stop at the cap.
  EXPECT_EQ(GateBehaviour::DecimalsOf(1.0f / 3.0f), GateBehaviour::kMaxValueDecimals);
  EXPECT_EQ(GateBehaviour::StepText(0.5f), "+0.5");
  EXPECT_EQ(GateBehaviour::StepText(-1.0f), "-1");
  EXPECT_EQ(GateBehaviour::StepText(0.0f), "0") << "no + on a step of 0";
  EXPECT_EQ(GateBehaviour::PopupText(Type::Damage, 10.0f), "+DAMAGE");
  EXPECT_EQ(GateBehaviour::PopupText(Type::FireRate, 0.0f), "-FIRERATE") << "0 is not above 0";
  EXPECT_EQ(GateBehaviour::PopupText(Type::Range, -3.0f), "-RANGE");
  // Both lists are indexed by the enum's number, so reordering GateTypes means reordering them
  // too.
  const char* captions[] = {"FIRE RATE", "DAMAGE", "RANGE", "MERGE"};
  const char* ids[] = {"FireRate", "Damage", "Range", ""};
  for (int t = 0; t < 4; ++t) {
    EXPECT_STREQ(GateBehaviour::Caption(Type(t)), captions[t]);
    EXPECT_STREQ(GateBehaviour::StatId(Type(t)), ids[t]);
  }
}

// Value and step choose their materials separately, each by its own sign: element 0 below zero,
// element 1 from zero up. The Range case of 8 with a step of -1 shows the two differing, 1 for the
// gate and 0 for its step.
TEST_F(GateTest, SetUpShowsValueCaptionStepAndMaterials) {
  Load();
  struct Case {
    Type type;
    float value;
    bool limited;
    float step;
    const char* text;
    size_t material;        // index into GateMaterials and GateColors
    const char* step_text;  // nullptr: no step shown
    size_t step_material;
  } cases[] = {
      {Type::Damage, 5.0f, false, 0.0f, "5", 1, nullptr, 0},
      {Type::FireRate, -2.7f, false, 0.0f, "-2", 0, nullptr, 0},
      {Type::Range, 0.0f, false, 0.0f, "0", 1, nullptr, 0},
      {Type::Damage, 0.0f, true, 0.5f, "0", 1, "+0.5 per hit", 1},
      {Type::Range, 8.0f, true, -1.0f, "8", 1, "-1 per hit", 0},
      {Type::FireRate, -3.5f, true, 0.0f, "-3.5", 0, "0 per hit", 1},
  };
  for (const Case& c : cases) {
    // Inside the lambda g is the gate being edited. It hides the outer pointer, which has no value
    // until Make returns.
    GateBehaviour* g = Make([&](GateBehaviour& g) {
      g._gateType = c.type;
      g._gateValue = c.value;
      g.isLimitedGate = c.limited;
      g.LimitValue = c.step;
    });
    ASSERT_NE(g, nullptr);
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(Shown(g->GateHolder));
    EXPECT_TRUE(Shown(g->GateCanvas));
    EXPECT_FALSE(Shown(g->LockedGateCanvas));
    EXPECT_FALSE(Shown(g->mergeBG));
    EXPECT_EQ(ValueText(*g), c.text);
    EXPECT_EQ(g->GateTitleText->Text(), GateBehaviour::Caption(c.type));
    EXPECT_EQ(MaterialOf(g->GateObject), g->GateMaterials[c.material].get());
    EXPECT_EQ(g->GateBG->Color(), g->GateColors[c.material]);
    EXPECT_EQ(Shown(g->LimitHolder), c.step_text != nullptr);
    // The remaining checks concern the step display, which a gate without a limit keeps hidden.
    if (!c.step_text) continue;
    EXPECT_EQ(g->LimitText->Text(), c.step_text);
    EXPECT_EQ(MaterialOf(g->LimitedObject), g->LimitedMaterials[c.step_material].get());
    EXPECT_FLOAT_EQ(g->GateValueText->FontSizeMax(), 0.75f);
  }
}

// A merge gate takes element 2 of both lists whatever its value, since the sign rule of the stat
// gates does not apply to it.
TEST_F(GateTest, MergeGateShowsItsBackgroundAndNoValue) {
  Load();
  GateBehaviour* g = Make([](GateBehaviour& g) { g._gateType = Type::Merge; });
  EXPECT_TRUE(Shown(g->mergeBG));
  EXPECT_FALSE(Shown(g->LimitedObject));
  EXPECT_FALSE(g->GateValueText->GetNode()->ActiveInHierarchy());
  EXPECT_EQ(g->GateTitleText->Text(), "MERGE");
  EXPECT_EQ(MaterialOf(g->GateObject), g->GateMaterials[2].get());
  EXPECT_EQ(g->GateBG->Color(), g->GateColors[2]);
}

TEST_F(GateTest, ShotsAddDamageAndBankedBonusOrTheFixedStep) {
  Load();
  // Every shot at a plain gate now adds damage 1 plus this 0.5. From -3 the first hit gives -1.5,
  // shown as -1, and the second gives exactly 0, where the material changes.
  stats->GateDamageValue = 0.5f;
  GateBehaviour* plain = Make([](GateBehaviour& g) { g._gateValue = -3.0f; });
  plain->Hit(1.0f);
  EXPECT_FLOAT_EQ(plain->GateValue(), -1.5f);
  EXPECT_EQ(ValueText(*plain), "-1");
  EXPECT_EQ(MaterialOf(plain->GateObject), plain->GateMaterials[0].get());
  plain->Hit(1.0f);
  EXPECT_FLOAT_EQ(plain->GateValue(), 0.0f);
  EXPECT_EQ(MaterialOf(plain->GateObject), plain->GateMaterials[1].get()) << "switches at 0";

  for (float step : {0.5f, -1.0f}) {
    GateBehaviour* limited = Make([&](GateBehaviour& g) {
      g.isLimitedGate = true;
      g.LimitValue = step;
    });
    // Three hits of very different damage move the gate by three steps, to 1.5 or to -3. The
    // banked bonus of 0.5 is still set from above, so this also shows that it is not added to a
    // limited gate.
    for (float damage : {1.0f, 40.0f, 0.0f}) limited->Hit(damage);
    EXPECT_FLOAT_EQ(limited->GateValue(), 3.0f * step) << "the damage plays no part";
  }
}

TEST_F(GateTest, HitBounceReturnsToTheSameScale) {
  Load();
  GateBehaviour* g = Make([](GateBehaviour&) {});
  rf::Node* node = g->GetNode();
  g->Hit(1.0f);
  // Three frames catch the bounce while the gate is still larger than at rest, which is the state
  // the next hit has to interrupt.
  host->RunFrames(3);
  EXPECT_GT(node->LocalScale().x, 1.01f) << "grows first";
  g->Hit(1.0f);  // mid-bounce: the running bounce is completed first, so nothing drifts
  host->RunFrames(2);
  g->Hit(1.0f);
  // Long enough for the last bounce to end. If a hit took the enlarged scale for the resting one,
  // the gate would finish above 1 here.
  host->RunFrames(12);
  EXPECT_NEAR(node->LocalScale().x, 1.0f, 1e-5f);
  EXPECT_NEAR(node->LocalScale().y, 1.0f, 1e-5f);
}

TEST_F(GateTest, LimitedGateShowsItsSumAtThePlacesOfItsStep) {
  testing::DisplayLocaleScope classic(std::locale::classic());
  Load();
  GateBehaviour* g = Make([](GateBehaviour& g) {
    g._gateType = Type::Damage;
    g.isLimitedGate = true;
    g.LimitValue = 0.2f;
  });
  for (int shot = 0; shot < 79; ++shot) g->Hit(1.0f);
  // Guards the test's own premise: if the sum came out as exactly 15.8, the text check below would
  // prove nothing about rounding.
  EXPECT_NE(g->GateValue(), 15.8f) << "the float sum drifts; the text must not";
  EXPECT_EQ(ValueText(*g), "15.8");
}

TEST_F(GateTest, LockWearsDownAndOpensExactlyAtZero) {
  Load();
  stats->GateDamageValue = 1.0f;  // with 3 damage, each shot takes 4 off the lock
  GateBehaviour* g = Make([](GateBehaviour& g) {
    g.isLockedGate = true;
    g._lockedGateValue = 10.0f;
    g._gateValue = 7.0f;
  });
  EXPECT_TRUE(Shown(g->LockedGateCanvas));
  EXPECT_FALSE(Shown(g->GateCanvas));
  EXPECT_FLOAT_EQ(g->LockedGateSlider->FillAmount(), 1.0f);
  EXPECT_EQ(MaterialOf(g->GateObject), g->LockedGateMaterial.get());
  // Fill is what remains over the full lock of 10: 6 left after the first shot gives 0.6, and 2
  // left after the second gives 0.2.
  const float fills[] = {0.6f, 0.2f};
  for (float fill : fills) {
    g->Hit(3.0f);
    EXPECT_TRUE(g->isLockedGate);
    EXPECT_NEAR(g->LockedGateSlider->FillAmount(), fill, 1e-5f);
    EXPECT_FLOAT_EQ(g->GateValue(), 7.0f) << "the value stays hidden and untouched";
  }
  // Two are left and the shot takes four. The surplus of two is dropped: it neither makes the lock
  // negative nor reaches the gate's value.
  g->Hit(3.0f);
  EXPECT_FALSE(g->isLockedGate);
  EXPECT_EQ(g->LockedGateValue(), 0.0f) << "clamped: nothing carries over";
  EXPECT_FLOAT_EQ(g->GateValue(), 7.0f) << "the opening shot adds nothing";
  EXPECT_FALSE(Shown(g->LockedGateCanvas));
  EXPECT_TRUE(Shown(g->GateCanvas));
  EXPECT_EQ(ValueText(*g), "7");
  EXPECT_EQ(g->GateTitleText->Text(), "DAMAGE");
  EXPECT_EQ(MaterialOf(g->GateObject), g->GateMaterials[1].get());
  // 7 plus 3 damage plus the bonus of 1 gives 11.
  g->Hit(3.0f);
  EXPECT_FLOAT_EQ(g->GateValue(), 11.0f) << "open: shots count again";
}

TEST_F(GateTest, LockTakesTheStoredMultiplierAndZeroOpensAtOnce) {
  // Has to come before Load, so that the multiplier is in place before any part of the game can
  // read it.
  host->Prefs().SetFloat("LockedGateMultiplier", 2.0f);
  Load();
  // Returns an edit for Make. The inner lambda copies lock and limited, because it runs after this
  // call has ended and references to them would dangle.
  auto locked = [](float lock, bool limited) {
    return [=](GateBehaviour& g) {
      g.isLockedGate = true;
      g._lockedGateValue = lock;
      g.isLimitedGate = limited;
      g.LimitValue = 2.0f;
    };
  };
  GateBehaviour* doubled = Make(locked(5.0f, true));
  // 5 times the stored 2. The current and the full amount are both scaled, so the bar still starts
  // full.
  EXPECT_FLOAT_EQ(doubled->LockedGateValue(), 10.0f);
  EXPECT_FLOAT_EQ(doubled->_lockedGateMaxValue, 10.0f);
  EXPECT_EQ(MaterialOf(doubled->LimitedObject), doubled->LockedLimitedGateMaterial.get());
  EXPECT_FALSE(Shown(doubled->LimitHolder)) << "the step waits for the unlock";
  // A single hit of 10 matches the doubled lock exactly, and reaching zero is enough to open it.
  doubled->Hit(10.0f);
  EXPECT_FALSE(doubled->isLockedGate);
  EXPECT_TRUE(Shown(doubled->LimitHolder));
  EXPECT_EQ(doubled->LimitText->Text(), "+2 per hit");
  EXPECT_EQ(MaterialOf(doubled->LimitedObject), doubled->LimitedMaterials[1].get());

  // Zero times the multiplier is still zero, so the gate opens during its own set-up, without a
  // shot.
  GateBehaviour* open = Make(locked(0.0f, false));
  EXPECT_FALSE(open->isLockedGate);
  EXPECT_TRUE(Shown(open->GateCanvas));
  EXPECT_FALSE(Shown(open->LockedGateCanvas));
}

TEST_F(GateTest, PassingBanksShowsThePopupAndClosesTheNeighbours) {
  Load();
  // Made first because the passing gate's edit refers to it. The link goes one way: right does not
  // list pass, yet it closes.
  GateBehaviour* right = Make([](GateBehaviour&) {}, 33.0f);
  GateBehaviour* pass = Make([&](GateBehaviour& g) {
    g._gateValue = 10.0f;
    g.NeighbourGates = {right};
  });
  // Counted before the pass, so the checks that follow don't depend on how many children the row
  // has of its own.
  const size_t children = player->ChildCount();
  pass->Interact();
  EXPECT_FLOAT_EQ(stats->GateDamageValue, 1.3f) << "10 x 1.3, a tenth of it for damage";
  EXPECT_EQ(player->ChildCount(), children + 2) << "the burst and the popup ride with the row";
  EXPECT_EQ(PopupsUnderPlayer(), 1);
  // The popup is added after the burst, so it is the last child. Swapping their order in the game
  // would make this pick the burst.
  rf::Node* popup = player->Child(player->ChildCount() - 1);
  auto* text = popup->GetComponentInChildren<rf::TextLabel>();
  EXPECT_EQ(text->Text(), "+DAMAGE");
  EXPECT_NE(text->Color(), rf::Color(1, 0, 0, 1)) << "a gain keeps the popup's own colour";
  EXPECT_NEAR(popup->Position().y, player->Position().y + 3.0f, 1e-4f);
  EXPECT_FALSE(ColliderOn(*pass));
  EXPECT_FALSE(ColliderOn(*right));
  Seconds(0.4f);
  EXPECT_NEAR(pass->GetNode()->Position().y, -5.0f, 1e-4f);
  EXPECT_NEAR(right->GetNode()->Position().y, -5.0f, 1e-4f);
  // With the 0.4 s above this makes 2.4 s, past the life of both the burst and the popup.
  Seconds(2.0f);
  EXPECT_EQ(player->ChildCount(), children) << "burst after 2 s, popup after 1.5 s";
}

// Two rules are easy to miss in the table. A fire rate pass raises its event even when a negative
// value banks nothing, and the 200 is banked as it stands, while a range of 5 becomes 6.5 through
// the factor of 1.3.
TEST_F(GateTest, WhatEachKindOfPassBanks) {
  Load();
  int fire_rate_events = 0;
  EventManager::OnFireRateIncrease.Add([&] { ++fire_rate_events; });
  struct Case {
    const char* name;
    std::function<void(GateBehaviour&)> edit;
    float damage, fire_rate, range;  // banked
    const char* popup;               // nullptr: none
    int events;
  } cases[] = {
      {"zero", [](GateBehaviour& g) { g._gateValue = 0.0f; }, 0, 0, 0, "-DAMAGE", 0},
      {"negative fire rate",
       [](GateBehaviour& g) {
         g._gateType = Type::FireRate;
         g._gateValue = -4.0f;
       },
       0, 0, 0, "-FIRERATE", 1},
      {"fire rate over the cap",
       [](GateBehaviour& g) {
         g._gateType = Type::FireRate;
         g._gateValue = 200.0f;
       },
       0, 200, 0, "+FIRERATE", 1},
      {"range",
       [](GateBehaviour& g) {
         g._gateType = Type::Range;
         g._gateValue = 5.0f;
       },
       0, 0, 6.5f, "+RANGE", 0},
      {"locked",
       [](GateBehaviour& g) {
         g._gateValue = 50.0f;
         // The lock amount is left to the template and must be above zero there, since a lock of
         // zero opens in the first frame and the 50 would then be banked.
         g.isLockedGate = true;
       },
       0, 0, 0, nullptr, 0},
      {"merge", [](GateBehaviour& g) { g._gateType = Type::Merge; }, 0, 0, 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one stats object and banking adds to it, so without this reset each case
    // would see the sums of the ones before.
    stats->GateDamageValue = stats->GateFireRateValue = stats->GateRangeValue = 0.0f;
    fire_rate_events = 0;
    GateBehaviour* neighbour = Make([](GateBehaviour&) {}, 36.0f);
    GateBehaviour* g = Make(c.edit);
    // Set after the first frame, unlike the other fields, which works because the neighbours are
    // read when the gate is passed.
    g->NeighbourGates = {neighbour};
    // Cases follow each other within a few frames, so popups of earlier ones still hang on the
    // player. Only the difference counts.
    const int popups = PopupsUnderPlayer();
    g->Interact();
    EXPECT_FLOAT_EQ(stats->GateDamageValue, c.damage);
    EXPECT_FLOAT_EQ(stats->GateFireRateValue, c.fire_rate);
    EXPECT_FLOAT_EQ(stats->GateRangeValue, c.range);
    EXPECT_EQ(fire_rate_events, c.events);
    EXPECT_FALSE(ColliderOn(*neighbour)) << "neighbours close whatever this gate was";
    ASSERT_EQ(PopupsUnderPlayer(), popups + (c.popup ? 1 : 0));
    if (!c.popup) continue;
    auto* text = player->Child(player->ChildCount() - 1)->GetComponentInChildren<rf::TextLabel>();
    EXPECT_EQ(text->Text(), c.popup);
    // Compares two truths, so it fails both when a loss is not red and when a gain is.
    EXPECT_EQ(text->Color() == rf::Color(1, 0, 0, 1), c.popup[0] == '-') << "losses in red";
  }
}

TEST_F(GateTest, MissingReferencesAreLoggedOnceNotFatal) {
  Load();
  GateBehaviour* g = Make([](GateBehaviour& g) {
    // Leaves only element 0, while a gate at 0 or above needs element 1. The edit runs before the
    // first frame, so set-up meets the gap as well as the five hits, and still one message each is
    // expected.
    g.GateMaterials.resize(1);
    g.GateBG = nullptr;
  });
  for (int i = 0; i < 5; ++i) g->Hit(1.0f);
  EXPECT_FLOAT_EQ(g->GateValue(), 5.0f);
  EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Error, "GateMaterials has no element 1"), 1);
  EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Error, "GateBG is not set"), 1);
}

}  // namespace
}  // namespace rowfire
