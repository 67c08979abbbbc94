// Lifecycle order, deferred and delayed destruction, weak handles, and activation.
#include <gtest/gtest.h>

#include <functional>

#include "common/recorder.h"
#include "platform/host.h"

namespace rf {
namespace {

using testing::Recorder;
using Lines = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::Register();
    Recorder::Clear();
  }
  // The label is set before the component is handed over because Awake and OnEnable run inside
  // AddComponent on an active scene node, and their journal lines carry the label. The node owns
  // the recorder; the returned pointer is only borrowed.
  Recorder* AddRecorder(Node* node, const std::string& label) {
    auto r = std::make_unique<Recorder>();
    r->label = label;
    return static_cast<Recorder*>(node->AddComponent(std::move(r)));
  }
  Host host;
  // Bound to the host above it, so `host` must stay declared first.
  Scene& scene = host.GetScene();
};

// The prototype stands outside the scene, so adding a component to it runs nothing. Instantiate
// copies it, label included, and runs Awake and OnEnable on the copy before returning; Start waits
// for the next frame, where it comes before the first Update.
TEST_F(LifecycleTest, InstantiateCreatesAndEnablesBeforeReturningAndStartsNextFrame) {
  Node proto("Proto");
  {
    auto r = std::make_unique<Recorder>();
    r->label = "a";
    proto.AddComponent(std::move(r));
  }
  EXPECT_TRUE(Recorder::Journal().empty()) << "prototypes never run callbacks";
  Node* copy = host.Instantiate(proto, Vec3(1, 2, 3));
  EXPECT_EQ(Recorder::For("a"), (Lines{"Awake", "OnEnable"}));
  EXPECT_EQ(copy->Position(), Vec3(1, 2, 3));
  host.Frame();
  EXPECT_EQ(Recorder::For("a"), (Lines{"Awake", "OnEnable", "Start", "Update"}));
}

TEST_F(LifecycleTest, SceneLoadCreatesEverythingBeforeAnyStart) {
  std::vector<std::unique_ptr<Node>> roots;
  for (const char* label : {"x", "y"}) {
    auto n = std::make_unique<Node>(label);
    auto r = std::make_unique<Recorder>();
    r->label = label;
    n->AddComponent(std::move(r));
    roots.push_back(std::move(n));
  }
  scene.AdoptAll(std::move(roots));
  host.Frame();
  // Each node is awakened and enabled in turn, then all Start calls run before the first Update,
  // so a Start may rely on other nodes of the load being awake.
  EXPECT_EQ(Recorder::Journal(), (Lines{"x:Awake", "x:OnEnable", "y:Awake", "y:OnEnable", "x:Start",
                                        "y:Start", "x:Update", "y:Update"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndHandlesReadEmpty) {
  Node* node = scene.CreateNode("n");
  Recorder* r = AddRecorder(node, "n");
  Ref<Node> node_ref(node);
  Ref<Recorder> comp_ref(r);
  host.Frame();
  scene.Destroy(node);
  EXPECT_TRUE(node_ref) << "still there until the end of the frame";
  EXPECT_TRUE(node->IsDestroyPending());
  host.Frame();
  EXPECT_FALSE(node_ref);
  EXPECT_FALSE(comp_ref);
  EXPECT_EQ(comp_ref.Get(), nullptr);
  // Update appears once although two frames ran: a component whose node is waiting for destruction
  // is skipped by the frame that removes it. After that frame `node` and `r` dangle, and only the
  // Ref handles may be asked.
  EXPECT_EQ(Recorder::For("n"),
            (Lines{"Awake", "OnEnable", "Start", "Update", "OnDisable", "OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
  Ref<Node> node(scene.CreateNode("n"));
  scene.Destroy(node.Get(), 0.5f);
  // The counts fit frames of 1/60 s: 29 of them make about 0.483 s and 31 about 0.517 s. Going two
  // frames further instead of one keeps float rounding at exactly 0.5 s out of the result.
  host.RunFrames(29);
  EXPECT_TRUE(node) << "29 frames are less than 0.5 s";
  host.RunFrames(2);
  EXPECT_FALSE(node);
}

TEST_F(LifecycleTest, TimeScaleZeroHoldsDelayedDestroy) {
  Ref<Node> node(scene.CreateNode("n"));
  scene.Destroy(node.Get(), 0.1f);
  // The delay counts scaled time, so 60 frames at scale 0 use up none of the 0.1 s. Once the scale
  // is back at 1, 8 frames are enough.
  host.GetTime().time_scale = 0.0f;
  host.RunFrames(60);
  EXPECT_TRUE(node);
  host.GetTime().time_scale = 1.0f;
  host.RunFrames(8);
  EXPECT_FALSE(node);
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndAwakeWaitsForActivation) {
  Node* parent = scene.CreateNode("p");
  Node* child = scene.CreateNode("c", parent);
  AddRecorder(child, "c");
  parent->SetActive(false);
  // Switching off the parent disables the child's component at once. Start is absent because no
  // frame has run yet.
  EXPECT_EQ(Recorder::For("c"), (Lines{"Awake", "OnEnable", "OnDisable"}));

  Recorder::Clear();
  Node proto("inactive");
  proto.SetActive(false);
  proto.AddComponent(std::make_unique<Recorder>())->GetNode();
  static_cast<Recorder*>(proto.Components()[0].get())->label = "late";
  // The copy takes over the prototype's inactive state, so neither Instantiate nor the frame after
  // it may run a callback.
  Node* copy = host.Instantiate(proto);
  host.Frame();
  EXPECT_TRUE(Recorder::For("late").empty()) << "creation waits until the node is first active";
  copy->SetActive(true);
  host.Frame();
  EXPECT_EQ(Recorder::For("late"), (Lines{"Awake", "OnEnable", "Start", "Update"}));
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPose) {
  Node* a = scene.CreateNode("a");
  a->SetLocalPosition(Vec3(10, 0, 0));
  a->SetLocalEuler(Vec3(0, 90, 0));
  a->SetLocalScale(Vec3(2.0f));
  Node* b = scene.CreateNode("b");
  b->SetLocalPosition(Vec3(1, 2, 3));
  // SetParent keeps the world pose by default and rewrites the local one: under a parent of scale
  // 2 the local scale becomes 0.5, so LossyScale stays 1. Back at the root, local and world
  // position are the same again.
  b->SetParent(a);
  EXPECT_NEAR(glm::distance(b->Position(), Vec3(1, 2, 3)), 0.0f, 1e-4f);
  EXPECT_NEAR(b->LossyScale().x, 1.0f, 1e-4f);
  b->SetParent(nullptr);
  EXPECT_NEAR(glm::distance(b->LocalPosition(), Vec3(1, 2, 3)), 0.0f, 1e-4f);
}

// World matrices are kept between asks; whatever moves a node, an ancestor or its place in the
// tree must show in the next ask, for the node and everything under it.
TEST_F(LifecycleTest, KeptWorldMatricesFollowEveryChangeUpTheChain) {
  Node* root = scene.CreateNode("Root");
  Node* mid = scene.CreateNode("Mid", root);
  Node* leaf = scene.CreateNode("Leaf", mid);
  Node* other = scene.CreateNode("Other");
  other->SetPosition({0, 0, 100});
  leaf->SetLocalPosition({1, 0, 0});
  // Despite the name this gives the whole fourth column, the world translation. The check below
  // also makes the scene compute the matrices once before the changes start, so an outdated one
  // could show.
  auto world_x = [&] { return leaf->WorldMatrix()[3]; };
  EXPECT_EQ(world_x(), Vec4(1, 0, 0, 1));
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"root moved",
       [&] {
         root->SetLocalPosition({10, 0, 0});
       }},
      {"mid turned",
       [&] {
         mid->SetLocalEuler({0, 90, 0});
       }},
      {"root scaled", [&] { root->SetLocalScale(Vec3(2.0f)); }},
      {"leaf moved",
       [&] {
         leaf->SetLocalPosition({0, 3, 0});
       }},
      {"mid re-parented", [&] { mid->SetParent(other, /*keep_world=*/false); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    const Mat4 kept = leaf->WorldMatrix();
    Mat4 fresh = leaf->LocalMatrix();
    // The changes add up, and after each one the kept matrix is compared with a product built from
    // the local matrices, parent on the left, from the leaf up to the root.
    for (const Node* n = leaf->Parent(); n; n = n->Parent()) fresh = n->LocalMatrix() * fresh;
    EXPECT_EQ(kept, fresh) << what;
  }
}

// Each Update adds a node to the scene and marks its own for destruction while the scene is still
// going through its components. The three roots left are the spawned nodes, one from each spawner,
// so no spawner updated twice.
TEST_F(LifecycleTest, CallbacksMayDestroyAndCreateDuringDispatch) {
  struct Spawner : Component {
    void Update() override {
      GetNode()->GetScene()->CreateNode("spawned");
      GetNode()->GetScene()->Destroy(GetNode());
    }
  };
  for (int i = 0; i < 3; ++i) scene.CreateNode("s" + std::to_string(i))->AddComponent<Spawner>();
  host.Frame();  // Start
  host.Frame();
  EXPECT_EQ(scene.FindComponents<Spawner>().size(), 0u);
  EXPECT_EQ(scene.Roots().size(), 3u);
  std::string problem;
  EXPECT_TRUE(scene.Validate(&problem)) << problem;
}

// The scene keeps a list per queried type and skips parked components in its passes; both must
// agree with a plain walk over the scene however components come and go.
struct Tagged {
  virtual ~Tagged() = default;
  int tag = 7;
};
// Derived adds nothing of its own; it is there so that a query for Base has to find subclasses
// too. In Other, Tagged is the second base and not a Component, so its address differs from the
// component's.
struct Base : Component {};
struct Derived : Base {};
struct Other : Component, Tagged {};

TEST_F(LifecycleTest, FindComponentsFollowsCreationOrderThroughChurn) {
  std::vector<Node*> nodes;
  // By i % 3 a node gets a Base, a Derived or neither, and every node gets an Other, so the
  // queried type is mixed with components that must be left out.
  auto add = [&](int i) {
    Node* n = scene.CreateNode("n" + std::to_string(i));
    if (i % 3 == 0) n->AddComponent<Base>();
    if (i % 3 == 1) n->AddComponent<Derived>();
    n->AddComponent<Other>();
    nodes.push_back(n);
  };
  // The reference answer: a walk in creation order that leaves out inactive nodes and those
  // waiting for destruction. Destroyed entries are set to null in `nodes`, since their pointers
  // dangle after the frame.
  auto expected = [&] {
    std::vector<Base*> out;
    for (Node* n : nodes)
      if (n && n->ActiveInHierarchy() && !n->IsDestroyPending())
        for (const auto& c : n->Components())
          if (auto* b = dynamic_cast<Base*>(c.get())) out.push_back(b);
    return out;
  };
  for (int i = 0; i < 12; ++i) add(i);
  EXPECT_EQ(scene.FindComponents<Base>(), expected()) << "the list is made at the first query";
  for (int round = 0; round < 4; ++round) {
    // Destroy some (a few frames leave holes, later ones compact), park one, add more.
    for (size_t k = round; k < nodes.size(); k += 3)
      if (nodes[k] && k % 2 == 0) {
        scene.Destroy(nodes[k]);
        nodes[k] = nullptr;
      }
    // Index 1 is odd and the loop above destroys only even ones, so this node, which holds a
    // Derived, survives all rounds. It is parked in rounds 1 and 3 and must return to its old
    // place in the order when woken in round 2.
    if (nodes[1]) nodes[1]->SetActive(round % 2 == 0);
    host.Frame();
    for (int i = 0; i < 5; ++i) add(100 + round * 10 + i);
    EXPECT_EQ(scene.FindComponents<Base>(), expected()) << "round " << round;
  }
  Node* last = nodes.back();
  Tagged* tagged = last->GetComponent<Tagged>();
  ASSERT_NE(tagged, nullptr);
  EXPECT_EQ(tagged, dynamic_cast<Tagged*>(last->GetComponent<Other>()))
      << "a cast to a second base moves the pointer, also when remembered";
  EXPECT_EQ(last->GetComponent<Tagged>()->tag, 7);
  // The last node was added with i = 134, and 134 % 3 is 2, so it has no Base: both sides are
  // null, and a failed lookup must stay null for the subclass as well.
  EXPECT_EQ(last->GetComponent<Derived>(), dynamic_cast<Derived*>(last->GetComponent<Base>()));
  std::string problem;
  EXPECT_TRUE(scene.Validate(&problem)) << problem;
}

TEST_F(LifecycleTest, APassCallsWhatAnEarlierCallEnabledAndSkipsWhatItDisabled) {
  // Both handles are empty during the first frame, so Update changes nothing until the test sets
  // them.
  struct Toggler : Component {
    Ref<Node> wake, park;
    void Update() override {
      if (Node* n = wake.Get()) n->SetActive(true);
      if (Node* n = park.Get()) n->SetActive(false);
    }
  };
  // Creation order matters: the toggler's node comes first, so its Update runs before the pass
  // reaches the other two.
  Node* first = scene.CreateNode("first");
  Node* woken = scene.CreateNode("woken");
  Node* parked = scene.CreateNode("parked");
  auto* toggler = first->AddComponent<Toggler>();
  AddRecorder(woken, "woken");
  AddRecorder(parked, "parked");
  host.Frame();  // everyone starts and updates once
  // Done before the journal is cleared, so this OnDisable is not in the expected lines. Start is
  // missing there too, since it already ran in the first frame and is not repeated on enabling.
  woken->SetActive(false);
  toggler->wake = woken;
  toggler->park = parked;
  Recorder::Clear();
  host.Frame();
  EXPECT_EQ(Recorder::For("woken"), (Lines{"OnEnable", "Update"}))
      << "enabled by an earlier component in the same pass";
  EXPECT_EQ(Recorder::For("parked"), (Lines{"OnDisable"}))
      << "disabled by an earlier component in the same pass";
}

TEST(HostTest, PhysicsStepsFollowScaledTime) {
  struct Counter : Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
  };
  Host host;
  auto* c = host.GetScene().CreateNode("c")->AddComponent<Counter>();
  host.RunFrames(61);  // Start happens on the first frame, steps from then on
  // At scale 1 each frame makes one step, the first included. At 0.5, 60 frames add 30 steps, 61 +
  // 30 = 91, and at 0 none are added.
  EXPECT_EQ(c->steps, 61);
  host.GetTime().time_scale = 0.5f;
  host.RunFrames(60);
  EXPECT_EQ(c->steps, 91);
  host.GetTime().time_scale = 0.0f;
  host.RunFrames(10);
  EXPECT_EQ(c->steps, 91);
}

// Closing the window arrives in the input step; the game saw OnApplicationQuit there, and its
// managers are gone, so nothing of it may run afterwards (same frame or later).
TEST(HostTest, AQuitDuringInputSkipsTheRestOfTheFrameAndEveryLaterOne) {
  struct Counter : Component {
    std::vector<std::string> calls;
    void FixedUpdate() override { calls.push_back("FixedUpdate"); }
    void Update() override { calls.push_back("Update"); }
    void LateUpdate() override { calls.push_back("LateUpdate"); }
    void OnApplicationQuit() override { calls.push_back("OnApplicationQuit"); }
  };
  // Calls Quit from inside PollInput, before the frame reaches the game's callbacks. The flag is
  // off for the first frame, which records what a normal frame runs.
  struct QuitOnInput : Subsystem {
    bool quit = false;
    void PollInput(InputState&) override {
      if (quit) Host::Current().Quit();
    }
  };
  Host host;
  auto* input = host.Add(std::make_unique<QuitOnInput>());
  auto* c = host.GetScene().CreateNode("c")->AddComponent<Counter>();
  int routines = 0;
  host.GetScene().Schedule(0.0f, nullptr, [&] { ++routines; });
  host.Frame();
  ASSERT_EQ(c->calls, (std::vector<std::string>{"FixedUpdate", "Update", "LateUpdate"}));
  ASSERT_EQ(routines, 1);
  // The first routine ran once and is used up, so another must be waiting when the quit comes;
  // without it an unchanged count would prove nothing.
  host.GetScene().Schedule(0.0f, nullptr, [&] { ++routines; });
  c->calls.clear();
  input->quit = true;
  host.Frame();
  // `quit` is still set, so a later frame that polled input would call Quit again; the single
  // OnApplicationQuit entry covers that as well.
  host.Frame();
  EXPECT_EQ(c->calls, (std::vector<std::string>{"OnApplicationQuit"}));
  EXPECT_EQ(routines, 1) << "timed routines are game code too";
}

}  // namespace
}  // namespace rf
