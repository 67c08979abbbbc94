// Handing out, taking back and growing pools of template copies.
#include "framework/object_pool.h"

#include "common/game_fixture.h"

namespace rowfire {
namespace {

class ObjectPoolTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    LoadGame();
    auto proto = std::make_unique<rf::Node>("Spark");
    spark.asset = std::make_shared<rf::Template>("spark", std::move(proto));
    pool_node = scene().CreateNode("Pool");
    // Configure before creation: the pool fills itself when it is created.
    auto p = std::make_unique<ObjectPool>();
    p->objectsToPool.push_back({spark, 10});
    auto empty_proto = std::make_unique<rf::Node>("Empty");
    empty.asset = std::make_shared<rf::Template>("empty", std::move(empty_proto));
    p->objectsToPool.push_back({empty, 0});
    pool = static_cast<ObjectPool*>(pool_node->AddComponent(std::move(p)));
  }
  rf::TemplateRef spark, empty;
  rf::Node* pool_node = nullptr;
  ObjectPool* pool = nullptr;
};

TEST_F(ObjectPoolTest, GrowsByOneWhenEmptyAndKeepsAllReturnedCopies) {
  EXPECT_EQ(pool->IdleCount(spark), 10u);
  std::vector<rf::Node*> out;
  for (int i = 0; i < 12; ++i) out.push_back(pool->GetPooledObject(spark, rf::Vec3(i, 0, 0), {}));
  EXPECT_EQ(pool->IdleCount(spark), 0u);
  EXPECT_NE(out[10], out[11]) << "two growth requests give two copies";
  for (rf::Node* n : out) {
    EXPECT_EQ(n->Name(), "Spark");
    EXPECT_TRUE(n->ActiveSelf());
  }
  for (rf::Node* n : out) pool->ReturnPooledObject(n);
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
  host->RunFrames(29);
  EXPECT_TRUE(n->ActiveSelf());
  EXPECT_EQ(n->Position(), rf::Vec3(3, 4, 5));
  host->RunFrames(2);
  EXPECT_FALSE(n->ActiveSelf());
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
  EXPECT_NE(pool->GetPooledObject(empty, nullptr), nullptr);

  rf::TemplateRef stranger;
  stranger.asset = std::make_shared<rf::Template>("x", std::make_unique<rf::Node>("Stranger"));
  EXPECT_EQ(pool->GetPooledObject(stranger, nullptr), nullptr);
  rf::Node* outsider = scene().CreateNode("Outsider");
  pool->ReturnPooledObject(outsider);
  EXPECT_TRUE(outsider->ActiveSelf()) << "a node of no configured template is left alone";
}

}  // namespace
}  // namespace rowfire
