// What a frame draws: equal meshes collapse into instanced batches whatever their material
// colours, transparent things come back to front, and hidden renderers cost nothing.
#include "platform/render/draw_list.h"

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/render/trail.h"
#include "render_fixture.h"

namespace rf {
namespace {

class DrawListTest : public testing::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Node* cam = scene().CreateNode("Camera");
    cam->SetPosition({0, 5, -8});
    cam->AddComponent<Camera>();
  }
  MeshRenderer* Add(const char* mesh, const Vec3& at, MaterialRef material) {
    Node* n = scene().CreateNode("R");
    n->SetPosition(at);
    auto* r = n->AddComponent<MeshRenderer>();
    r->SetMesh(mesh);
    r->SetSharedMaterial(std::move(material));
    return r;
  }
  DrawList Build() {
    DrawList list;
    BuildDrawList(scene(), {540, 960}, host->GetTime().time, list);
    return list;
  }
};

TEST_F(DrawListTest, TwoThousandColouredBulletsAreOneBatch) {
  auto bullet = std::make_shared<Material>("Bullet");
  for (int i = 0; i < 2000; ++i) {
    MeshRenderer* r = Add("capsule", {float(i % 9) - 4, 1, float(i / 9)}, bullet);
    r->MutableMaterial()->SetColor({float(i % 5) / 4, 1, 0, 1});  // every bullet its own copy
  }
  Add("box", {0, 0, 0}, std::make_shared<Material>("Floor"));
  const DrawList list = Build();
  ASSERT_EQ(list.opaque.size(), 2u);
  EXPECT_EQ(list.instances.size(), 2001u);
  EXPECT_LT(list.DrawCalls(), 50);
  for (const MeshBatch& b : list.opaque) {
    if (b.mesh->name == "capsule") {
      EXPECT_EQ(b.count, 2000u);
    }
  }
}

TEST_F(DrawListTest, TexturesSplitBatchesAndMorphedMeshesDrawAlone) {
  auto plain = std::make_shared<Material>("Plain");
  auto striped = std::make_shared<Material>("Striped");
  striped->SetMainTexture({"textures/road.png"});
  Add("box", {0, 0, 0}, plain);
  Add("box", {1, 0, 0}, striped);
  Add("box", {2, 0, 0}, plain);
  MeshRenderer* dented = Add("dented_box", {3, 0, 0}, plain);
  Add("dented_box", {4, 0, 0}, plain);
  dented->SetBlendShapeWeight(0, 40);
  const DrawList list = Build();
  // box: plain x2 and striped; dented_box: one plain, one morphed on its own.
  ASSERT_EQ(list.opaque.size(), 4u);
  int morphs = 0;
  for (const MeshBatch& b : list.opaque) morphs += b.morph != nullptr;
  EXPECT_EQ(morphs, 1);
}

TEST_F(DrawListTest, TransparentMaterialsDrawBackToFront) {
  auto glass = std::make_shared<Material>("Glass");
  glass->SetColor({0.2f, 0.5f, 1, 0.5f});
  Add("box", {0, 0, 5}, glass);
  Add("box", {0, 0, 40}, glass);
  Add("sphere", {0, 0, 20}, glass);
  const DrawList list = Build();
  ASSERT_EQ(list.transparent.size(), 3u);
  float last = 1e9f;
  for (const MeshBatch& b : list.transparent) {
    const float z = list.instances[b.first].model[3].z;
    EXPECT_LT(z, last);
    last = z;
  }
  EXPECT_TRUE(list.opaque.empty());
}

TEST_F(DrawListTest, HiddenRenderersAndEmptyMeshesAreSkipped) {
  auto m = std::make_shared<Material>("M");
  Add("box", {0, 0, 0}, m)->SetEnabled(false);
  Add("box", {0, 0, 1}, m)->GetNode()->SetActive(false);
  Add("box", {0, 0, 2}, m)->mesh = {};
  EXPECT_TRUE(Build().instances.empty());
}

TEST_F(DrawListTest, BlobShadowsOnlyUnderCastersNearTheGround) {
  auto m = std::make_shared<Material>("M");
  Add("box", {0, 0.5f, 0}, m)->castShadow = true;
  Add("box", {0, 30, 0}, m)->castShadow = true;  // too high to cast
  Add("box", {3, 0.5f, 0}, m);
  const DrawList list = Build();
  ASSERT_EQ(list.shadows.size(), 1u);
  EXPECT_NEAR(list.shadows[0].model[3].y, 0.015f, 1e-4f);
}

TEST_F(DrawListTest, ParticlesLiveForTheirLifetimeFromEachPlay) {
  Node* n = scene().CreateNode("Burst");
  auto* p = n->AddComponent<ParticleBurst>();  // plays on enable
  p->count = 10;
  p->lifetimeRandom = 0.0f;
  p->Play();
  EXPECT_EQ(Build().particles.size(), 10u);
  host->RunFrames(30);  // 0.5 s of 0.6
  EXPECT_EQ(Build().particles.size(), 10u);
  EXPECT_TRUE(p->IsPlaying());
  host->RunFrames(12);
  EXPECT_TRUE(Build().particles.empty());
  EXPECT_FALSE(p->IsPlaying());
  p->Play();
  EXPECT_EQ(Build().particles.size(), 10u) << "a replay starts afresh";
}

TEST_F(DrawListTest, TrailsKeepTheirTimeWindowForgetTeleportsAndCostNothingHeadless) {
  auto add = [&] {
    Node* n = scene().CreateNode("Bullet");
    auto* t = n->AddComponent<Trail>();
    t->time = 0.25f;
    return t;
  };
  Trail* headless = add();
  for (int i = 0; i < 10; ++i) {
    headless->GetNode()->Translate({0, 0, 0.5f});
    host->Frame();
  }
  EXPECT_TRUE(headless->Points().empty()) << "nothing draws them in a headless run";

  Fresh(/*headless=*/false);  // a window host without a window: points are kept
  Node* cam = scene().CreateNode("Camera");
  cam->SetPosition({0, 5, -8});
  cam->AddComponent<Camera>();
  Trail* t = add();
  for (int i = 0; i < 60; ++i) {
    t->GetNode()->Translate({0, 0, 0.5f});
    host->Frame();
  }
  // Points live 0.25 s: about 15 frames' worth at 60 frames a second.
  EXPECT_GE(t->Points().size(), 14u);
  EXPECT_LE(t->Points().size(), 16u);
  EXPECT_FALSE(Build().trails.empty());
  t->GetNode()->SetPosition({0, 0, 500});  // taken from a pool far away
  host->Frame();
  EXPECT_EQ(t->Points().size(), 1u);
  t->SetEnabled(false);
  EXPECT_TRUE(t->Points().empty());
  EXPECT_TRUE(Build().trails.empty());
}

TEST(CameraTest, WorldRightIsScreenRightAndForwardIsTheCentre) {
  Host host;
  Node* n = host.GetScene().CreateNode("Camera");
  Camera* cam = n->AddComponent<Camera>();
  const Vec2 screen(540, 960);
  Vec3 at;
  ASSERT_TRUE(cam->WorldToScreen({0, 0, 10}, screen, at));
  EXPECT_NEAR(at.x, 270, 1e-3f);
  EXPECT_NEAR(at.y, 480, 1e-3f);
  EXPECT_NEAR(at.z, 10, 1e-3f);
  ASSERT_TRUE(cam->WorldToScreen({2, 1, 10}, screen, at));
  EXPECT_GT(at.x, 270) << "+x shows on the right, as the track data assumes";
  EXPECT_GT(at.y, 480);
  EXPECT_FALSE(cam->WorldToScreen({0, 0, -1}, screen, at)) << "behind the camera";
  n->SetEuler({0, 90, 0});  // now looking along +x
  ASSERT_TRUE(cam->WorldToScreen({10, 0, 0}, screen, at));
  EXPECT_NEAR(at.x, 270, 1e-2f);
  // One metre at 10 m fills screen_height / (2 tan 30 deg * 10) pixels.
  EXPECT_NEAR(cam->PixelsPerUnit(10, 960), 960 / (2 * std::tan(glm::radians(30.0f)) * 10), 1e-2f);
}

}  // namespace
}  // namespace rf
