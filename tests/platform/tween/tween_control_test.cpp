// Complete, kill and is-tweening by handle, target and id; callback order and nesting (the timer
// chain on the time node); tweens started in callbacks; the destroyed-target rule.
#include <memory>

#include "platform/tween/tween_fixture.h"

namespace rf {
namespace {

using testing::kFrame;
using testing::TweenTest;
using Lines = std::vector<std::string>;

TEST_F(TweenTest, CompleteSkipsTheDelaySetsTheEndAndRunsTheCallbackOnce) {
  Node* node = NewNode();
  int done = 0;
  Tween::Move(node, Vec3(1, 2, 3), 0.5f).Delay(1.0f).OnComplete([&] {
    ++done;
    EXPECT_EQ(node->Position(), Vec3(1, 2, 3)) << "the end value is set before the callback";
  });
  Frames(3);
  EXPECT_TRUE(Tweens::IsTweening(node)) << "waiting in its delay counts as tweening";
  EXPECT_EQ(Tweens::Complete(node), 1);
  EXPECT_EQ(node->Position(), Vec3(1, 2, 3));
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(Tweens::IsTweening(node));
  EXPECT_EQ(Tweens::Complete(node), 0);
  Frames(120);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, CompleteReadsTheStartOfATweenThatNeverStarted) {
  Node* node = NewNode();
  node->SetLocalPosition(Vec3(5, 0, 0));
  const TweenHandle h = Tween::MoveLocalX(node, 2.0f, 0.3f).Relative().Delay(1.0f);
  EXPECT_EQ(h.Complete(), 1);
  EXPECT_EQ(node->LocalPosition().x, 7.0f);
}

// Value tweens whose own getter or setter completes them, a setter that reacts to a threshold
// say: the completion is held until the call returns, then the end value is set as usual.
TEST_F(TweenTest, AValueTweenCompletedByItsOwnSetterEndsOnTheEndValue) {
  float x = 0.0f;
  int done = 0;
  TweenHandle h;
  h = Tween::To([&] { return x; },
                [&](float v) {
                  x = v;
                  if (v > 5.0f) h.Complete();
                },
                10.0f, 1.0f)
          .Ease(Ease::Linear)
          .OnComplete([&] { ++done; });
  Frames(40);
  EXPECT_EQ(x, 10.0f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, ARelativeValueTweenCompletedByItsOwnGetterEndsOnStartPlusDelta) {
  struct Case {
    const char* name;
    bool complete_from_outside;  // else the first update reads the start
  };
  for (const Case c : {Case{"first update", false}, Case{"outer Complete", true}}) {
    float x = 5.0f;
    int done = 0;
    TweenHandle h;
    h = Tween::To(
            [&] {
              h.Complete();
              return x;
            },
            [&](float v) { x = v; }, 2.0f, 1.0f)
            .Relative()
            .OnComplete([&] { ++done; });
    if (c.complete_from_outside)
      EXPECT_EQ(h.Complete(), 1) << c.name;
    else
      Frames(1);
    EXPECT_EQ(x, 7.0f) << c.name;
    EXPECT_EQ(done, 1) << c.name;
    EXPECT_FALSE(h.IsActive()) << c.name;
  }
}

TEST_F(TweenTest, CompleteLeavesInfiniteLoopsRunning) {
  Node* node = NewNode();
  int done = 0;
  Tween::ScaleX(node, 2.0f, 0.2f).Loops(-1, Loop::Yoyo).OnComplete([&] { ++done; });
  Tween::MoveLocalX(node, 1.0f, 0.2f);
  EXPECT_EQ(Tweens::Complete(node), 1);
  EXPECT_TRUE(Tweens::IsTweening(node));
  EXPECT_EQ(done, 0);
  EXPECT_EQ(Tweens::Kill(node), 1);
  EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, KillRunsNoCallbackAndLeavesTheValueWhereItIs) {
  Node* node = NewNode();
  int done = 0;
  Tween::MoveLocalX(node, 1.0f, 0.5f).Id("slide").OnComplete([&] { ++done; });
  Frames(15);
  const float x = node->LocalPosition().x;
  EXPECT_EQ(Tweens::Kill("slide"), 1);
  Frames(60);
  EXPECT_EQ(node->LocalPosition().x, x);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(tweens->LiveCount(), 0u);
}

struct MatchCase {
  const char* query;
  std::function<int()> complete;
  Lines completed;
};

// A tween with string id "1" on a, one with int id 1 on b, one without id on c: only the right
// kind of key reaches each.
TEST_F(TweenTest, TargetsStringIdsAndIntIdsNeverMatchEachOther) {
  Node* a = NewNode("a");
  Node* b = NewNode("b");
  Node* c = NewNode("c");
  Lines done;
  const MatchCase cases[] = {
      {"string \"1\"", [] { return Tweens::Complete("1"); }, {"a"}},
      {"int 1", [] { return Tweens::Complete(1); }, {"b"}},
      {"target c", [&] { return Tweens::Complete(c); }, {"c"}},
      {"target a", [&] { return Tweens::Complete(a); }, {"a"}},
      {"handle to c", [&] { return Tweens::Complete(Ref<Node>(c)); }, {"c"}},
      {"string \"b\"", [] { return Tweens::Complete("b"); }, {}},
      {"int 0", [] { return Tweens::Complete(0); }, {}},
  };
  for (const MatchCase& m : cases) {
    done.clear();
    Tween::MoveLocalX(a, 1.0f, 1.0f).Id("1").OnComplete([&] { done.push_back("a"); });
    Tween::MoveLocalX(b, 1.0f, 1.0f).Id(1).OnComplete([&] { done.push_back("b"); });
    Tween::MoveLocalX(c, 1.0f, 1.0f).OnComplete([&] { done.push_back("c"); });
    EXPECT_EQ(m.complete(), static_cast<int>(m.completed.size())) << m.query;
    EXPECT_EQ(done, m.completed) << m.query;
    Tweens::KillAll();
  }
  Tween::MoveLocalX(a, 1.0f, 1.0f).Id("1").Id(7);
  EXPECT_FALSE(Tweens::IsTweening("1")) << "a tween has one id; the later one wins";
  EXPECT_TRUE(Tweens::IsTweening(7));
}

// Timers all run on one node; completing that node fires every pending timer now, in the order
// they were started, and timers started by those callbacks run later in their own time.
TEST_F(TweenTest, CompletingTheTimeNodeFiresPendingTimersInStartOrder) {
  Node* time = NewNode("Time");
  Lines journal;
  // Freed slots are reused last-out first, so the timers below sit in reverse slot order.
  for (int i = 0; i < 3; ++i) Tween::MoveLocalZ(time, 1.0f, 1.0f).Id("scrap");
  Tweens::Kill("scrap");
  Tween::Timer(time, 1.0f, [&] {
    journal.push_back("t1");
    Tween::Timer(time, 0.5f, [&] { journal.push_back("t4"); });
  });
  Tween::Timer(time, 0.3f, [&] { journal.push_back("t2"); });
  Tween::Timer(time, 2.0f, [&] { journal.push_back("t3"); });
  Frames(2);
  EXPECT_EQ(Tweens::Complete(time), 3);
  EXPECT_EQ(journal, (Lines{"t1", "t2", "t3"}));
  EXPECT_TRUE(Tweens::IsTweening(time)) << "the timer started by t1 is pending";
  Frames(29);
  EXPECT_EQ(journal.size(), 3u);
  Frames(1);
  EXPECT_EQ(journal, (Lines{"t1", "t2", "t3", "t4"}));
}

TEST_F(TweenTest, CallbacksMayCompleteAndKillTweensOfTheSameCompleteCall) {
  Node* time = NewNode("Time");
  Lines journal;
  int inner = -1;
  Tween::Timer(time, 1.0f, [&] {
    journal.push_back("t1");
    inner = Tweens::Complete(time);
  });
  Tween::Timer(time, 1.0f, [&] { journal.push_back("t2"); });
  const TweenHandle t3 = Tween::Timer(time, 1.0f, [&] {
    journal.push_back("t3");
    Tweens::Kill("t5");
  });
  Tween::Timer(time, 1.0f, [&] { journal.push_back("t4"); });
  Tween::MoveLocalY(NewNode(), 1.0f, 1.0f).Id("t5").OnComplete([&] { journal.push_back("t5"); });
  EXPECT_EQ(Tweens::Complete(time), 1) << "the nested call completed the other three";
  EXPECT_EQ(inner, 3);
  EXPECT_EQ(journal, (Lines{"t1", "t2", "t3", "t4"}));
  EXPECT_FALSE(t3.IsActive());
  EXPECT_FALSE(Tweens::IsTweening("t5"));
  Frames(120);
  EXPECT_EQ(journal.size(), 4u) << "every callback ran once";
}

// Calls Complete on the time node from its per-frame step, once.
class Completer : public Component {
 public:
  Node* time = nullptr;
  bool armed = false;
  void Update() override {
    if (!armed) return;
    armed = false;
    Tweens::Complete(time);
  }
};

TEST_F(TweenTest, TweensStartedInACallbackWaitForTheNextFrame) {
  Node* time = NewNode("Time");
  Node* in_frame = NewNode("in advance");
  Node* in_update = NewNode("in update");
  Node* plain = NewNode("plain");
  auto* completer = time->AddComponent<Completer>();
  completer->time = time;
  // Ends during the frame's tween step; its callback starts a tween.
  Tween::Timer(time, kFrame, [&] { Tween::MoveLocalX(in_frame, 1.0f, 1.0f).Ease(Ease::Linear); });
  Frames(1);
  EXPECT_EQ(in_frame->LocalPosition().x, 0.0f);
  Frames(1);
  EXPECT_NEAR(in_frame->LocalPosition().x, kFrame, 1e-5f);

  // Completed from an Update; the callback's tween must not advance in that frame either, while a
  // tween started by plain game code before the tween step does.
  Tween::Timer(time, 5.0f, [&] { Tween::MoveLocalX(in_update, 1.0f, 1.0f).Ease(Ease::Linear); });
  completer->armed = true;
  Tween::MoveLocalX(plain, 1.0f, 1.0f).Ease(Ease::Linear);
  Frames(1);
  EXPECT_EQ(in_update->LocalPosition().x, 0.0f);
  EXPECT_NEAR(plain->LocalPosition().x, kFrame, 1e-5f);
  Frames(1);
  EXPECT_NEAR(in_update->LocalPosition().x, kFrame, 1e-5f);
}

TEST_F(TweenTest, CompletionsOfOneFrameRunInStartOrder) {
  Node* time = NewNode("Time");
  Lines journal;
  for (const char* name : {"a", "b", "c"})
    Tween::Timer(time, 0.1f, [&journal, name] { journal.push_back(name); });
  Frames(6);
  EXPECT_EQ(journal, (Lines{"a", "b", "c"}));
}

struct Holder : Component {
  float value = 0.0f;
};

struct Asset {
  float value = 0.0f;
};

TEST_F(TweenTest, DestroyedTargetsStopTheirTweensSilently) {
  Node* node = NewNode();
  Node* owner = NewNode("owner");
  auto* holder = owner->AddComponent<Holder>();
  auto asset = std::make_shared<Asset>();
  int done = 0;
  int sets = 0;
  Tween::MoveLocalX(node, 1.0f, 0.5f).OnComplete([&] { ++done; });
  Tween::To([holder] { return holder->value; },
            [holder, &sets](float v) {
              holder->value = v;
              ++sets;
            },
            1.0f, 0.5f, holder)
      .OnComplete([&] { ++done; });
  Asset* raw = asset.get();
  Tween::To([raw] { return raw->value; }, [raw](float v) { raw->value = v; }, 1.0f, 0.5f, asset)
      .OnComplete([&] { ++done; });
  Frames(5);
  EXPECT_EQ(sets, 5);
  host.GetScene().Destroy(node);
  host.GetScene().Destroy(owner);
  asset.reset();  // a setter call now would touch freed memory
  Frames(2);
  EXPECT_EQ(sets, 6) << "the frame that destroys the holder still moves it; the next one stops";
  EXPECT_EQ(tweens->LiveCount(), 0u);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(LoggedProblems(), 0);
}

TEST_F(TweenTest, CompleteDropsTweensOfDestroyedTargetsWithoutCallbacks) {
  Node* node = NewNode();
  int done = 0;
  Tween::MoveLocalX(node, 1.0f, 0.5f).Id(3).OnComplete([&] { ++done; });
  host.GetScene().Destroy(node);
  Frames(1);  // removed at the end of this frame; the tween has not seen it yet
  EXPECT_EQ(Tweens::Complete(3), 0);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(Tweens::IsTweening(3));
}

TEST_F(TweenTest, HandlesOfEndedTweensNeverReachTheirSlotsNextTween) {
  Node* node = NewNode();
  const TweenHandle old = Tween::MoveLocalX(node, 1.0f, 0.1f);
  EXPECT_TRUE(old.IsActive());
  Frames(6);
  EXPECT_FALSE(old.IsActive());
  int done = 0;
  const TweenHandle fresh = Tween::MoveLocalY(node, 1.0f, 0.1f).OnComplete([&] { ++done; });
  EXPECT_EQ(old.Kill(), 0);
  EXPECT_EQ(old.Complete(), 0);
  old.Ease(Ease::Linear).Delay(5.0f);
  EXPECT_TRUE(fresh.IsActive());
  Frames(6);
  EXPECT_EQ(done, 1) << "the old handle changed nothing of the new tween";
  EXPECT_FALSE(TweenHandle().IsActive());
}

TEST_F(TweenTest, ANullNodeGivesAnEmptyHandleAndAWarning) {
  const TweenHandle h = Tween::MoveLocalX(nullptr, 1.0f, 0.1f).Ease(Ease::Linear).Id("x");
  EXPECT_FALSE(h.IsActive());
  EXPECT_FALSE(Tweens::IsTweening("x"));
  EXPECT_EQ(log::CountCaptured(LogLevel::Warning, "missing node"), 1);
}

}  // namespace
}  // namespace rf
