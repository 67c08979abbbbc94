// Built-in meshes and blend shapes: sizes the data relies on, sound geometry, blending between
// 0 and 100, and mesh names checked when data is loaded.
#include <glm/gtc/epsilon.hpp>

#include "platform/render/mesh_renderer.h"
#include "render_fixture.h"

namespace rf {
namespace {

TEST(MeshTest, PrimitivesFitTheUnitCubeWithSoundGeometry) {
  // Expected bounds per mesh. The capsule is half as wide as it is tall, so it reaches 0.25 to the
  // sides and 0.5 up and down; the plane has no height and lies at y = 0.
  struct Case {
    const char* name;
    Vec3 min, max;
  } cases[] = {
      {"box", Vec3(-0.5f), Vec3(0.5f)},
      {"cylinder", Vec3(-0.5f), Vec3(0.5f)},
      {"sphere", Vec3(-0.5f), Vec3(0.5f)},
      {"capsule", Vec3(-0.25f, -0.5f, -0.25f), Vec3(0.25f, 0.5f, 0.25f)},
      {"plane", Vec3(-0.5f, 0, -0.5f), Vec3(0.5f, 0, 0.5f)},
      {"wedge", Vec3(-0.5f), Vec3(0.5f)},
      {"dented_box", Vec3(-0.5f), Vec3(0.5f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = MeshLibrary::Find(c.name);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(mesh->bounds_min, c.min, 1e-3f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(mesh->bounds_max, c.max, 1e-3f)));
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    // Normals and uvs are as many as the positions, so the index check below holds for all three
    // arrays at once.
    ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
    ASSERT_EQ(mesh->uvs.size(), mesh->positions.size());
    for (uint32_t i : mesh->indices) ASSERT_LT(i, mesh->VertexCount());
    for (const Vec3& n : mesh->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
  }
}

TEST(MeshTest, OutsideFacesPointAwayFromTheCentre) {
  // Shading and the blob shadow footprint both assume outward normals.
  for (const char* name : {"box", "sphere", "cylinder", "wedge"}) {
    auto mesh = MeshLibrary::Find(name);
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
      const Vec3 a = mesh->positions[mesh->indices[i]], b = mesh->positions[mesh->indices[i + 1]],
                 c = mesh->positions[mesh->indices[i + 2]];
      // These shapes are convex around the origin, so the middle of a triangle also gives the
      // outward direction. A normal turned inward would make the dot product negative; the small
      // allowance is for rounding.
      const Vec3 centre = (a + b + c) / 3.0f;
      const Vec3 n = mesh->normals[mesh->indices[i]];
      ASSERT_GT(glm::dot(n, centre), -1e-4f) << name << " triangle " << i / 3;
    }
  }
}

TEST(MeshTest, BlendingMovesVerticesInProportionToTheWeight) {
  auto mesh = MeshLibrary::Find("dented_box");
  ASSERT_EQ(mesh->targets.size(), 1u);
  std::vector<Vec3> p0, n0, p50, n50, p100, n100, over;
  mesh->Blend({0}, p0, n0);
  mesh->Blend({50}, p50, n50);
  mesh->Blend({100}, p100, n100);
  // This overwrites n100, which is not compared afterwards; the positions in p100 stay as they
  // were for the check below.
  mesh->Blend({250}, over, n100);
  // Weight 0 must give the positions back exactly, so no tolerance is used.
  EXPECT_EQ(p0, mesh->positions);
  float moved = 0.0f;
  for (size_t v = 0; v < p0.size(); ++v) {
    // Weights are percentages: 50 adds half of each delta to the unblended position.
    ASSERT_NEAR(glm::distance(p50[v], p0[v] + mesh->targets[0].delta_positions[v] * 0.5f), 0,
                1e-5f);
    ASSERT_EQ(over[v], p100[v]) << "weights are clamped to 100";
    moved = std::max(moved, glm::distance(p0[v], p100[v]));
  }
  EXPECT_GT(moved, 0.05f) << "the damage target visibly dents the box";
}

class MeshRendererTest : public testing::RenderTest {};

TEST_F(MeshRendererTest, BlendShapeWeightsClampAndIgnoreMissingShapes) {
  ASSERT_TRUE(LoadNodes(R"([{"name": "W", "components": [{"type": "MeshRenderer",
      "mesh": "dented_box", "blendShapeWeights": [20]}]}])"))
      << Issues();
  MeshRenderer* r = Find("W")->GetComponent<MeshRenderer>();
  EXPECT_EQ(r->BlendShapeCount(), 1);
  EXPECT_FLOAT_EQ(r->BlendShapeWeight(0), 20);
  // 20 + 95 is 115, which is stored as 100; the -3 below is stored as 0.
  r->SetBlendShapeWeight(0, r->BlendShapeWeight(0) + 95);
  EXPECT_FLOAT_EQ(r->BlendShapeWeight(0), 100);
  r->SetBlendShapeWeight(0, -3);
  EXPECT_FLOAT_EQ(r->BlendShapeWeight(0), 0);
  // The weight list still has its entry, but an entry of 0 does not count as blended.
  EXPECT_FALSE(r->HasBlendedShape());
  // The mesh has one shape, so index 1 is past the end: the write is dropped, reading it gives 0
  // and the list does not grow.
  r->SetBlendShapeWeight(1, 50);
  EXPECT_FLOAT_EQ(r->BlendShapeWeight(1), 0);
  EXPECT_EQ(r->blendShapeWeights.size(), 1u);
}

TEST_F(MeshRendererTest, UnknownMeshNamesAreRefusedAtLoad) {
  EXPECT_FALSE(
      LoadNodes(R"([{"name": "N", "components": [{"type": "MeshRenderer", "mesh": "cube"}]}])"));
  EXPECT_NE(Issues().find("/components/0/mesh: unknown mesh \"cube\" (known: "), std::string::npos)
      << Issues();
  // Counted first because the refused load may already have logged the same text; only the one
  // line added by SetMesh is checked.
  const int before = log::CountCaptured(LogLevel::Error, "unknown mesh \"cube\"");
  // A renderer on no node is enough here, as SetMesh looks the name up without a scene.
  MeshRenderer r;
  EXPECT_FALSE(r.SetMesh("cube"));
  EXPECT_EQ(log::CountCaptured(LogLevel::Error, "unknown mesh \"cube\""), before + 1);
}

}  // namespace
}  // namespace rf
