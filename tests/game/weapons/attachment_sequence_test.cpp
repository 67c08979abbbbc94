// The show-off of a purchased attachment on the player's gun: which choreography a raise gets,
// what it does to the label, the camera, the model and the magazine, and where it leaves them.
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"
#include "platform/tween/tween.h"
#include "player/camera_manager.h"
#include "weapons/weapon_level.h"
#include "weapons_fixture.h"

namespace rowfire {
namespace {

using Cam = EX_CameraManager::CameraState;

TEST(AttachmentVariantTest, EachAttachmentOfEachModelGetsItsChoreography) {
  using V = AttachmentVariant;
  struct Case {
    int k, g;
    V variant;
  } cases[] = {
      {0, 0, V::C}, {1, 0, V::C}, {2, 0, V::C}, {3, 0, V::B},     {4, 0, V::C}, {5, 0, V::None},
      {2, 1, V::A}, {2, 2, V::C}, {2, 3, V::C}, {2, 4, V::A},     {2, 5, V::C}, {3, 1, V::B},
      {3, 4, V::B}, {0, 4, V::C}, {4, 1, V::C}, {-1, 0, V::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseAttachmentVariant(c.k, c.g), c.variant) << "k " << c.k << ", g " << c.g;
}

class AttachmentSequenceTest : public testing::WeaponsTest {
 protected:
  // The player's gun at `level`, shown at rest (after the first frame, where it takes the saved
  // evolution).
  void Place(int level) {
    Frames(1);
    gun->SetLevel(level);
    gun->LoadWeapon(level);
    Frames(2);
  }
  rf::Node* Label() { return gun->_levelText->GetNode(); }
  static bool Facing(const rf::Node& node, const rf::Vec3& euler) {
    return std::abs(glm::dot(node.LocalRotation(), rf::EulerToQuat(euler))) > 0.9999f;
  }
  // Runs frames until the slide's recoil of the sequence starts (at most 3 s).
  bool UntilRecoil() {
    for (int i = 0; i < 180; ++i) {
      if (rf::Tweens::IsTweening(gun->Slide())) return true;
      Frames(1);
    }
    return false;
  }
};

TEST_F(AttachmentSequenceTest, ARaiseShowsItsAttachmentAndLeavesTheGunAtRest) {
  const int n = 6;  // models of the gun template
  struct Case {
    int from;
    AttachmentVariant variant;
    rf::Vec3 tilt;  // held while the slide recoils
    bool drops_magazine;
  } cases[] = {
      {2, AttachmentVariant::C, {-20, 0, 0}, false},  // model 0, third attachment
      {8, AttachmentVariant::A, {-20, 0, 0}, false},  // model 1, third attachment
      {3, AttachmentVariant::B, {-20, 0, 0}, false},  // model 0: no magazine to change
      {12, AttachmentVariant::C, {0, 0, 45}, false},  // model 2, first attachment
      {15, AttachmentVariant::B, {0, 0, 45}, true},  // model 2; last: the magazine is gone for good
  };
  auto* camera = EX_CameraManager::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.from << " -> " << c.from + 1);
    ASSERT_EQ(ChooseAttachmentVariant(c.from % n, c.from / n), c.variant);
    Place(c.from);
    rf::Node* model = gun->CurrentWeapon();
    const int k = c.from % n;
    rf::Ref<rf::Node> magazine = model->Child(6)->Child(0);
    ASSERT_FALSE(model->Child(static_cast<size_t>(k))->ActiveSelf());

    gun->EvolveIncremental(c.from + 1);
    EXPECT_EQ(gun->CurrentLevel(), c.from + 1);
    EXPECT_FALSE(Label()->ActiveSelf()) << "hidden for the whole sequence";
    Frames(30);
    EXPECT_EQ(camera->currentCameraState, Cam::Attachment);
    EXPECT_FALSE(Label()->ActiveSelf());
    ASSERT_TRUE(UntilRecoil());
    EXPECT_TRUE(Facing(*model, c.tilt));
    EXPECT_TRUE(model->Child(static_cast<size_t>(k))->ActiveSelf());
    if (c.drops_magazine) {
      ASSERT_NE(magazine.Get(), nullptr);
      EXPECT_EQ(magazine->Parent(), nullptr) << "detached from the gun";
      EXPECT_FALSE(magazine->GetComponent<rf::Rigidbody>()->IsKinematic());
    }
    Frames(40);
    EXPECT_TRUE(Label()->ActiveSelf());
    EXPECT_EQ(camera->currentCameraState, Cam::Idle) << "back while the run waits";
    Frames(75);
    EXPECT_NEAR(glm::length(model->LocalPosition()), 0.0f, 1e-4f);
    EXPECT_TRUE(Facing(*model, {0, 0, 0}));
    EXPECT_EQ(magazine.Get() == nullptr, c.drops_magazine) << "a dropped magazine is gone";
  }
}

// The level-texture rows (main texture offset y) of every renderer on and below `node`.
std::vector<float> LevelRows(const rf::Node& node) {
  std::vector<rf::MeshRenderer*> renderers;
  node.GetComponentsInChildren(renderers);
  std::vector<float> rows;
  for (const rf::MeshRenderer* r : renderers)
    for (const auto& m : r->materials)
      if (m && m->Name().starts_with("texture 1")) rows.push_back(m->TextureOffset().y);
  return rows;
}

// Variant B shows the attachment 0.3 s in and slides the texture only 0.55 s later: the new
// part, whose meshes sit on its children, shows the old level's row until then.
TEST_F(AttachmentSequenceTest, TheNewAttachmentStartsOnTheRowOfTheLevelBefore) {
  for (const int from : {3, 15}) {
    SCOPED_TRACE(::testing::Message() << "level " << from << " -> " << from + 1);
    Place(from);
    rf::Node* attachment = gun->CurrentWeapon()->Child(static_cast<size_t>(from % 6));
    gun->EvolveIncremental(from + 1);
    for (int i = 0; i < 60 && !attachment->ActiveSelf(); ++i) Frames(1);
    ASSERT_TRUE(attachment->ActiveSelf());
    const float before = weapon_level::TextureOffset(from).y;
    const std::vector<float> shown = LevelRows(*attachment);
    ASSERT_FALSE(shown.empty()) << "the attachment carries the level texture";
    for (float y : shown) EXPECT_FLOAT_EQ(y, before);
    Frames(120);
    for (float y : LevelRows(*gun->CurrentWeapon()))
      EXPECT_FLOAT_EQ(y, weapon_level::TextureOffset(from + 1).y) << "the whole model slid on";
  }
}

TEST_F(AttachmentSequenceTest, ARaiseToTheNextModelHasNoSequence) {
  Place(5);
  gun->EvolveIncremental(6);
  EXPECT_TRUE(Label()->ActiveSelf());
  Frames(60);
  EXPECT_EQ(EX_CameraManager::Instance()->currentCameraState, Cam::Idle);
  EXPECT_EQ(gun->CurrentWeapon()->SiblingIndex(), 1u) << "the model change runs alone";
}

TEST_F(AttachmentSequenceTest, AfterTheRunStartsTheCameraStaysOnTheCloseUp) {
  Place(1);
  game->StartGame();
  Frames(2);
  gun->EvolveIncremental(2);
  Frames(180);
  EXPECT_EQ(EX_CameraManager::Instance()->currentCameraState, Cam::Attachment);
  EXPECT_TRUE(Label()->ActiveSelf());
}

}  // namespace
}  // namespace rowfire
