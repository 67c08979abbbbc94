// Materials: shared assets until a renderer asks for its own copy, read from files or inline,
// refused with file and field when the data is bad.
#include "platform/reflect/clone.h"
#include "platform/reflect/codec.h"
#include "platform/reflect/template_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "render_fixture.h"

namespace rf {
namespace {

// Two renderers name the same material file, which lets a test change one and watch the other.
// Both pointers lead into the loaded scene, so tests that call Fresh look their nodes up again
// instead of using them.
class MaterialTest : public testing::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // Written before the nodes are loaded, because the loader opens material files while it reads
    // the components and refuses a missing one.
    data.Write("materials/gun.json", R"({"name": "texture 1", "color": "#ff8000"})");
    ASSERT_TRUE(LoadNodes(R"([
      {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "box",
                                    "materials": ["materials/gun.json"]}]},
      {"name": "B", "components": [{"type": "MeshRenderer", "mesh": "box",
                                    "materials": ["materials/gun.json"]}]}])"))
        << Issues();
    a = Find("A")->GetComponent<MeshRenderer>();
    b = Find("B")->GetComponent<MeshRenderer>();
  }
  MeshRenderer* a = nullptr;
  MeshRenderer* b = nullptr;
};

TEST_F(MaterialTest, RenderersShareAFileMaterialUntilOneAsksForItsOwnCopy) {
  ASSERT_NE(a->SharedMaterial(), nullptr);
  EXPECT_EQ(a->SharedMaterial(), b->SharedMaterial()) << "one asset per file";
  EXPECT_EQ(a->SharedMaterial()->Name(), "texture 1");

  // The first call copies the shared material and puts the copy in the renderer's slot. The
  // returned pointer belongs to the renderer and must not be deleted.
  Material* own = a->MutableMaterial();
  own->SetColor({0, 1, 0, 1});
  EXPECT_EQ(own->Name(), "texture 1 (Instance)");
  EXPECT_EQ(a->SharedMaterial(), own) << "the renderer now draws its copy";
  EXPECT_EQ(b->SharedMaterial()->Name(), "texture 1");
  // "#ff8000" is read as bytes over 255: ff gives 1, 80 is 128 / 255 or about 0.502, and 00 gives
  // 0. Alpha is 1 when the text leaves it out.
  EXPECT_EQ(b->SharedMaterial()->Color(), Color(1, 128 / 255.0f, 0, 1))
      << "others keep the shared one";
  EXPECT_EQ(a->MutableMaterial(), own) << "asking again gives the same copy";
  EXPECT_EQ(own->Name(), "texture 1 (Instance)") << "no second suffix";
}

// Cloning copies the reference to the material but not the claim to own it. If the clone took the
// source's copy for its own, tinting one would tint both.
TEST_F(MaterialTest, AClonedRendererGetsItsOwnCopyNotTheSourcesCopy) {
  Material* own = a->MutableMaterial();
  std::unique_ptr<Node> copy = reflect::CloneTree(*Find("A"));
  // Adopt takes over the tree, so the clone is reached through the returned node; copy is null
  // from here on.
  Node* placed = scene().Adopt(std::move(copy));
  MeshRenderer* c = placed->GetComponent<MeshRenderer>();
  EXPECT_EQ(c->SharedMaterial(), own) << "a clone starts from what the source draws";
  Material* clone_own = c->MutableMaterial();
  EXPECT_NE(clone_own, own);
  // The source's name already ends in the suffix, and copying it again must not add a second one.
  EXPECT_EQ(clone_own->Name(), "texture 1 (Instance)") << "the name the game looks up stays";
}

TEST_F(MaterialTest, MutableMaterialsCopiesEverySlotAndSettersKeepSharing) {
  auto shared = std::make_shared<Material>("Gate Blue");
  // B's file material is read here, before the next line replaces it; the other way round both
  // slots would hold the same material.
  a->SetSharedMaterials({shared, b->materials[0]});
  b->SetSharedMaterial(shared);
  const std::vector<Material*> own = a->MutableMaterials();
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[0]->Name(), "Gate Blue (Instance)");
  EXPECT_EQ(own[1]->Name(), "texture 1 (Instance)");
  // Slot 0 of A was copied, yet B still points at the very object made above.
  EXPECT_EQ(b->SharedMaterial(), shared.get());
}

TEST_F(MaterialTest, AParticleEffectTintsItsOwnCopy) {
  // No material is assigned, so the copy is made from the component's own default, named
  // "Particle".
  ParticleBurst* p = Find("A")->AddComponent<ParticleBurst>();
  Material* own = p->MutableMaterial();
  own->SetColor({1, 0, 0, 1});
  EXPECT_EQ(own->Name(), "Particle (Instance)");
  EXPECT_EQ(p->MutableMaterial(), own);
}

TEST_F(MaterialTest, BadMaterialDataIsRefusedWithFileAndField) {
  // Two faults in one file: an unknown key and a scale of one number. Two of the cases below load
  // it and expect one message each, so the reader has to go on after the first fault.
  data.Write("materials/bad.json", R"({"name": "x", "colour": "#fff", "textureScale": [1]})");
  struct Case {
    const char* material;
    const char* expect;
  } cases[] = {
      {R"("materials/missing.json")", "materials/missing.json"},
      {R"("materials/bad.json")", "unknown material key \"colour\""},
      {R"("materials/bad.json")", "/textureScale: expected an array of 2 numbers"},
      {R"({"name": "m", "mainTexture": "textures/none.png"})", "texture \"textures/none.png\""},
      {R"({"name": "m", "mainTexture": "../outside.png"})", "leaves the data folder"},
      {R"(42)", "expected a material file path"},
  };
  for (const Case& c : cases) {
    // A new host for each case keeps the issues of one out of the next. Files already written to
    // the data folder survive this, so bad.json is written only once.
    Fresh();
    EXPECT_FALSE(LoadNodes(std::string(R"([{"name": "N", "components": [{"type": "MeshRenderer",
        "mesh": "box", "materials": [)") +
                           c.material + "]}]}]"));
    const std::string issues = Issues();
    // Each message has to lead back to the scene file, to the slot within it and to the cause,
    // even when the fault lies in a separate material file.
    EXPECT_NE(issues.find("scenes/t.json"), std::string::npos) << issues;
    EXPECT_NE(issues.find("/components/0/materials/0"), std::string::npos) << issues;
    EXPECT_NE(issues.find(c.expect), std::string::npos) << c.material << "\n" << issues;
  }
}

TEST_F(MaterialTest, InlineMaterialsAndTexturesLoadAndDumpBack) {
  data.Write("textures/t.png", "");  // the loader only checks that the file exists
  Fresh();
  ASSERT_TRUE(LoadNodes(R"([{"name": "N", "components": [{"type": "MeshRenderer", "mesh": "plane",
      "materials": [{"name": "Road", "color": "#336699", "mainTexture": "textures/t.png",
                     "textureOffset": [0, -0.5], "textureScale": [1, 3]}]}]}])"))
      << Issues();
  const Material* m = Find("N")->GetComponent<MeshRenderer>()->SharedMaterial();
  EXPECT_EQ(m->Name(), "Road");
  EXPECT_EQ(m->MainTexture().path, "textures/t.png");
  EXPECT_EQ(m->TextureOffset(), Vec2(0, -0.5f));
  EXPECT_EQ(m->TextureScale(), Vec2(1, 3));
  const reflect::Json dumped = reflect::DumpNode(*Find("N"));
  // An inline material is dumped as an object with its fields, not as a path, so it can be loaded
  // again without a file.
  EXPECT_EQ(dumped["components"][0]["materials"][0]["name"], "Road");
}

}  // namespace
}  // namespace rf
