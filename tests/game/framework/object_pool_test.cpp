// Handing out, taking back and growing pools of template copies.
#include "framework/object_pool.h"

#include "common/game_fixture.h"
#include "platform/reflect/registry.h"

namespace rowfire {
namespace {

// Notes where its node stands when it is enabled.
struct PoseProbe : rf::Component {
  // Position() includes the parent's offset. Each activation appends an entry, so back() is the
  // pose at the latest one.
  void OnEnable() override { seen.push_back(GetNode()->Position()); }
  std::vector<rf::Vec3> seen;
};

// Builds a pool with ten idle copies of Spark and none of Empty. Both templates are made in
// memory, so no data files are needed, and tests follow copies through IdleCount(), their active
// flag and their parent.
class ObjectPoolTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    LoadGame();
    // Registered before the pool exists, because creating the pool already copies the template
    // that holds this component.
    rf::reflect::Registry::Component<PoseProbe>("PoseProbe");
    auto proto = std::make_unique<rf::Node>("Spark");
    proto->AddComponent<PoseProbe>();
    spark.asset = std::make_shared<rf::Template>("spark", std::move(proto));
    pool_node = scene().CreateNode("Pool");
    // Configure before creation: the pool fills itself when it is created.
    auto p = std::make_unique<ObjectPool>();
    p->objectsToPool.push_back({spark, 10});
    auto empty_proto = std::make_unique<rf::Node>("Empty");
    empty.asset = std::make_shared<rf::Template>("empty", std::move(empty_proto));
    // Size 0 still makes the template known to the pool, unlike one that was never listed.
    p->objectsToPool.push_back({empty, 0});
    // The node takes ownership of the pool; the raw pointer is valid only as long as the node
    // keeps it.
    pool = static_cast<ObjectPool*>(pool_node->AddComponent(std::move(p)));
  }
  rf::TemplateRef spark, empty;
  rf::Node* pool_node = nullptr;
  ObjectPool* pool = nullptr;
};

TEST_F(ObjectPoolTest, GrowsByOneWhenEmptyAndKeepsAllReturnedCopies) {
  EXPECT_EQ(pool->IdleCount(spark), 10u);
  std::vector<rf::Node*> out;
  // Ten requests empty the pool; the eleventh and twelfth, out[10] and out[11], each make one new
  // copy.
  for (int i = 0; i < 12; ++i) out.push_back(pool->GetPooledObject(spark, rf::Vec3(i, 0, 0), {}));
  EXPECT_EQ(pool->IdleCount(spark), 0u);
  EXPECT_NE(out[10], out[11]) << "two growth requests give two copies";
  for (rf::Node* n : out) {
    EXPECT_EQ(n->Name(), "Spark");
    EXPECT_TRUE(n->ActiveSelf());
  }
  for (rf::Node* n : out) pool->ReturnPooledObject(n);
  // Grown copies are kept on return, so the pool now holds 12 rather than its configured 10.
  EXPECT_EQ(pool->IdleCount(spark), 12u);
  EXPECT_FALSE(out[0]->ActiveSelf());
  EXPECT_EQ(out[0]->Parent(), pool->PoolParent());
  EXPECT_EQ(pool->PoolParent()->Name(), "Object Pool");
  // Oldest returned first.
  EXPECT_EQ(pool->GetPooledObject(spark, nullptr), out[0]);
}

TEST_F(ObjectPoolTest, DelayedReturnWaitsInPlace) {
  rf::Node* n = pool->GetPooledObject(spark, rf::Vec3(3, 4, 5), rf::Quat(1, 0, 0, 0));
  pool->ReturnToPool(n, 0.5f);
  // The 0.5 s delay runs out between frame 29 and frame 31, so the copy is checked just before and
  // just after.
  host->RunFrames(29);
  EXPECT_TRUE(n->ActiveSelf());
  EXPECT_EQ(n->Position(), rf::Vec3(3, 4, 5));
  host->RunFrames(2);
  EXPECT_FALSE(n->ActiveSelf());
  // Going back also resets the position, here from (3, 4, 5) to the origin.
  EXPECT_EQ(n->Position(), rf::Vec3(0.0f));
  EXPECT_EQ(pool->IdleCount(spark), 10u);
}

TEST_F(ObjectPoolTest, ParentedCopiesSitAtTheOriginAndUnknownOnesAreRefused) {
  rf::Node* holder = scene().CreateNode("Holder");
  holder->SetPosition(rf::Vec3(5, 0, 0));
  rf::Node* n = pool->GetPooledObject(spark, holder);
  EXPECT_EQ(n->Parent(), holder);
  EXPECT_EQ(n->LocalPosition(), rf::Vec3(0.0f));
  EXPECT_EQ(pool->IdleCount(empty), 0u) << "pool size 0 makes nothing at creation";
  // An empty but configured pool grows on request; only an unlisted template, such as stranger
  // below, gets null.
  EXPECT_NE(pool->GetPooledObject(empty, nullptr), nullptr);

  rf::TemplateRef stranger;
  stranger.asset = std::make_shared<rf::Template>("x", std::make_unique<rf::Node>("Stranger"));
  EXPECT_EQ(pool->GetPooledObject(stranger, nullptr), nullptr);
  rf::Node* outsider = scene().CreateNode("Outsider");
  pool->ReturnPooledObject(outsider);
  EXPECT_TRUE(outsider->ActiveSelf()) << "a node of no configured template is left alone";
}

TEST_F(ObjectPoolTest, ACopyIsPlacedBeforeItIsActivated) {
  rf::Node* holder = scene().CreateNode("Holder");
  holder->SetPosition(rf::Vec3(5, 0, 0));
  rf::Node* a = pool->GetPooledObject(spark, rf::Vec3(1, 2, 3), rf::Quat(1, 0, 0, 0));
  rf::Node* b = pool->GetPooledObject(spark, holder);
  EXPECT_EQ(a->GetComponent<PoseProbe>()->seen.back(), rf::Vec3(1, 2, 3));
  // The holder stands at (5, 0, 0), so seeing that value on activation proves the copy was
  // parented first. Activated earlier, it would have noted another place.
  EXPECT_EQ(b->GetComponent<PoseProbe>()->seen.back(), rf::Vec3(5, 0, 0));
}

TEST_F(ObjectPoolTest, ASecondReturnIsRefusedWithAWarning) {
  rf::Node* n = pool->GetPooledObject(spark, rf::Vec3(1, 0, 0), {});
  pool->ReturnPooledObject(n);
  pool->ReturnPooledObject(n);
  // A zero delay returns at once, without a frame being run. Of the three returns the first is
  // accepted, and the other two give the two warnings counted below.
  pool->ReturnToPool(n, 0.0f);
  EXPECT_EQ(pool->IdleCount(spark), 10u) << "one copy is idle once, however often it is returned";
  EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Warning,
                                   "ObjectPool: 'Spark' is already in the pool; the second "
                                   "return is refused"),
            2);
  std::vector<rf::Node*> out;
  for (int i = 0; i < 10; ++i) out.push_back(pool->GetPooledObject(spark, nullptr));
  std::sort(out.begin(), out.end());
  // Had a repeated return queued the copy twice, these ten requests would hand it out twice.
  // Sorting puts equal pointers side by side, where std::unique would find them.
  EXPECT_EQ(std::unique(out.begin(), out.end()), out.end()) << "no copy is lent twice at once";
}

TEST_F(ObjectPoolTest, ADelayedReturnBelongsToItsLoan) {
  rf::Node* n = pool->GetPooledObject(spark, rf::Vec3(1, 0, 0), {});
  pool->ReturnToPool(n, 0.5f);
  pool->ReturnPooledObject(n);  // back early, say on a hit
  // Lent again at once: the oldest idle copy goes first, so drain the nine others.
  std::vector<rf::Node*> others;
  rf::Node* again = nullptr;
  // The returned copy queues behind nine others, so the tenth request gets it. The limit of ten
  // stops the loop before the pool would have to grow.
  for (int i = 0; i < 10 && again != n; ++i) {
    again = pool->GetPooledObject(spark, rf::Vec3(7, 0, 0), {});
    if (again != n) others.push_back(again);
  }
  ASSERT_EQ(again, n);
  // 40 frames run well past the first loan's 0.5 s, so its timer has had its chance to fire.
  host->RunFrames(40);
  EXPECT_TRUE(n->ActiveSelf()) << "the first loan's timer must not end the second loan";
  EXPECT_EQ(n->Position(), rf::Vec3(7, 0, 0));
  // No warning means the outdated timer is dropped silently, not turned into a return that is then
  // refused.
  EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Warning,
                                   "ObjectPool: 'Spark' is already in the pool; the second "
                                   "return is refused"),
            0);
}

TEST_F(ObjectPoolTest, ANodeNamedLikeATemplateIsNotTakenIn) {
  // Belonging to the pool does not depend on the name: this node is called Spark too, but stays
  // active and leaves the idle count at 10.
  rf::Node* lookalike = scene().CreateNode("Spark");
  pool->ReturnPooledObject(lookalike);
  EXPECT_TRUE(lookalike->ActiveSelf());
  EXPECT_EQ(pool->IdleCount(spark), 10u);
}

}  // namespace
}  // namespace rowfire
