// What a frame draws: equal meshes collapse into instanced batches whatever their material
// colours, transparent things come back to front, and hidden renderers cost nothing.
#include "platform/render/draw_list.h"

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/render/trail.h"
#include "platform/render/visibility.h"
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
    // A tight cloud ahead of the camera: all in view, all at the same detail.
    MeshRenderer* r = Add("capsule", {float(i % 9) - 4, 1, 10 + float(i / 9) * 0.05f}, bullet);
    r->MutableMaterial()->SetColor({float(i % 5) / 4, 1, 0, 1});  // every bullet its own copy
  }
  Add("box", {0, 0, 10}, std::make_shared<Material>("Floor"));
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
  Add("box", {0, 0, 10}, plain);
  Add("box", {1, 0, 10}, striped);
  Add("box", {2, 0, 10}, plain);
  MeshRenderer* dented = Add("dented_box", {3, 0, 10}, plain);
  Add("dented_box", {4, 0, 10}, plain);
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

// The camera of the fixture stands at (0, 5, -8) looking down +z; its fog runs from 45 to 170
// and hides all from 166.9 on.
TEST_F(DrawListTest, OnlyWhatIsInViewAndBeforeTheFogsEndIsSubmitted) {
  auto m = std::make_shared<Material>("M");
  struct Case {
    const char* what;
    Vec3 at;
    bool drawn;
  };
  const Case cases[] = {
      {"ahead", {0, 0, 20}, true},
      {"behind the camera", {0, 0, -30}, false},
      {"far to the left", {-80, 0, 20}, false},
      {"far to the right", {80, 0, 20}, false},
      {"high above", {0, 90, 20}, false},
      {"wholly in the fog", {0, 0, 161}, false},
      {"reaching out of the fog", {0, 0, 159.5f}, true},  // its centre 167.6 from the eye
  };
  for (const Case& c : cases) Add("box", c.at, m)->GetNode()->SetName(c.what);
  const DrawList list = Build();
  int expected = 0;
  for (const Case& c : cases) {
    expected += c.drawn;
    bool found = false;
    for (const InstanceData& d : list.instances) found |= Vec3(d.model[3]) == c.at;
    EXPECT_EQ(found, c.drawn) << c.what;
  }
  EXPECT_EQ(list.counters.instances, expected);
  EXPECT_EQ(list.counters.culled, static_cast<int>(std::size(cases)) - expected);
}

TEST_F(DrawListTest, AShadowIsSubmittedExactlyWhenItsCasterIs) {
  auto m = std::make_shared<Material>("M");
  MeshRenderer* near = Add("box", {0, 0.5f, 20}, m);
  MeshRenderer* gone = Add("box", {0, 0.5f, -40}, m);
  near->castShadow = gone->castShadow = true;
  DrawList list = Build();
  EXPECT_EQ(list.shadows.size(), 1u);
  // Moved (by its parent) into view, the caster comes back with its shadow.
  Node* carrier = scene().CreateNode("Carrier");
  gone->GetNode()->SetParent(carrier);
  carrier->SetPosition({2, 0, 60});
  BuildDrawList(scene(), {540, 960}, 0.0, list);
  EXPECT_EQ(list.instances.size(), 2u);
  EXPECT_EQ(list.shadows.size(), 2u);
  EXPECT_EQ(list.counters.culled, 0);
}

// Round meshes lose detail with distance, with slack so one near a threshold keeps its detail.
TEST_F(DrawListTest, RoundMeshesCoarsenWithDistanceAndHoldNearAThreshold) {
  MeshRenderer* r = Add("sphere", {0, 0, 0}, std::make_shared<Material>("M"));
  const Mesh& sphere = *r->GetMesh();
  ASSERT_GE(sphere.lower_detail.size(), 2u);
  DrawList list;
  auto detail_at = [&](float z) {
    r->GetNode()->SetPosition({0, 5, z});
    BuildDrawList(scene(), {540, 960}, 0.0, list);
    const Mesh* drawn = list.opaque.at(0).mesh;
    for (size_t k = 0; k < sphere.lower_detail.size(); ++k)
      if (drawn == sphere.lower_detail[k].mesh.get()) return int(k) + 1;
    return drawn == &sphere ? 0 : -1;
  };
  EXPECT_EQ(detail_at(-6), 0) << "close by: the mesh itself";
  int last = 0;
  for (float z = -6; z < 160; z += 2) {
    const int d = detail_at(z);
    EXPECT_GE(d, last) << "going away never adds detail, at z " << z;
    last = d;
  }
  EXPECT_EQ(last, static_cast<int>(sphere.lower_detail.size())) << "far: the coarsest";
  // Where the first coarser version starts, a small step back does not bring detail back.
  const float focal = list.view.projection[1][1];
  const float switch_distance = sphere.bounds_radius * focal * 480.0f /
                                (sphere.lower_detail[0].below_px * (1.0f - kDetailSlack));
  detail_at(-8 + switch_distance + 0.5f);
  EXPECT_EQ(detail_at(-8 + switch_distance - 0.5f), 1);
  EXPECT_EQ(detail_at(-8 + 0.5f * switch_distance), 0);
}

// Frames reuse the opaque keys they kept; one that brings a new key, or drops one, must still
// put every instance in the batch of its own mesh and texture.
TEST_F(DrawListTest, BatchesHoldTheirOwnInstancesAsKeysComeAndGo) {
  auto plain = std::make_shared<Material>("Plain");
  auto striped = std::make_shared<Material>("Striped");
  striped->SetMainTexture({"textures/road.png"});
  std::vector<MeshRenderer*> all;
  DrawList list;
  auto check = [&](const char* when) {
    BuildDrawList(scene(), {540, 960}, 0.0, list);
    size_t drawn = 0;
    for (const MeshBatch& b : list.opaque) {
      for (uint32_t i = b.first; i < b.first + b.count; ++i) {
        const Vec3 at(list.instances[i].model[3]);
        for (const MeshRenderer* r : all)
          if (r->GetNode()->Position() == at) {
            EXPECT_EQ(r->GetMesh(), b.mesh) << when;
            EXPECT_EQ(r->SharedMaterial()->MainTexture().path, b.texture) << when;
          }
      }
      drawn += b.count;
    }
    EXPECT_EQ(drawn, list.instances.size()) << when;
  };
  for (int i = 0; i < 6; ++i) all.push_back(Add("box", {float(i) - 3, 0, 10}, plain));
  check("boxes alone");
  for (int i = 0; i < 4; ++i) all.push_back(Add("cylinder", {float(i) - 2, 1, 12}, striped));
  all.push_back(Add("box", {4, 0, 10}, striped));
  check("cylinders and a striped box added");
  for (int i = 0; i < 6; ++i) all[i]->SetEnabled(false);
  check("the plain boxes gone");
  EXPECT_EQ(list.opaque.size(), 2u);
}

TEST_F(DrawListTest, CountersAddUpWhatTheListHolds) {
  auto m = std::make_shared<Material>("M");
  for (int i = 0; i < 5; ++i) Add("box", {float(i), 0.5f, 10}, m)->castShadow = true;
  Add("sphere", {0, 1, 12}, m);
  const DrawList list = Build();
  const FrameCounters& c = list.counters;
  EXPECT_EQ(c.draw_calls, list.DrawCalls());
  EXPECT_EQ(c.instances, 6);
  // Sky, five boxes of twelve, the sphere at its detail, five shadow quads.
  const int64_t sphere = static_cast<int64_t>(list.opaque.back().mesh->TriangleCount());
  EXPECT_EQ(c.triangles, 1 + 5 * 12 + sphere + 5 * 2);
  EXPECT_EQ(c.bytes_uploaded, static_cast<int64_t>((6 + 5) * sizeof(InstanceData)));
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
