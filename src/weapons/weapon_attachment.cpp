// The show-off of a new attachment after an upgrade purchase: the camera closes in, the model
// lifts, tilts and recoils, the attachment appears, the texture slides to the new row and the
// camera goes back. Three choreographies: A pushes forward (the third attachment of models 1 and
// 4), B lifts and tilts and, from model 1 on, drops the old magazine (the fourth attachment), C
// pulls back (the rest). Each step starts when the tween or timer before it completes, so
// completing the model's or the timers' tweens skips ahead one step at a time.
#include <vector>

#include "framework/ex_game_manager.h"
#include "framework/time_manager.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"
#include "platform/tween/tween.h"
#include "weapons/weapon_controller.h"
#include "weapons/weapon_hooks.h"
#include "weapons/weapon_level.h"

namespace rowfire {
namespace {

constexpr float kCameraMove = 0.35f;
constexpr float kStep = 0.15f;
constexpr int kMagazineHolderChild = 6;
const rf::Vec3 kLevel(0.0f);
const rf::Vec3 kTiltBack(-20.0f, 0.0f, 0.0f);
const rf::Vec3 kTiltSide(0.0f, 0.0f, 45.0f);

bool StillWaiting() {
  auto* game = EX_GameManager::Instance();
  return game && game->state == GameState::Pause;
}

}  // namespace

// The sequence of one raise from level L: k = L mod n the attachment it adds, g = floor(L / n)
// the model it sits on. Copied into every callback; the gun and its nodes are weak.
struct AttachmentSequence {
  rf::Ref<WeaponController> gun;
  rf::Ref<rf::Node> model;
  int k = 0;
  int g = 0;

  // The final tilt of variants B and C: sideways on the heavy models, back on the first two.
  rf::Vec3 FinalTilt() const { return g >= 2 ? kTiltSide : kTiltBack; }
  rf::Node* Model() const { return model.Get(); }
  rf::Node* Attachment() const {
    rf::Node* m = Model();
    return m && static_cast<size_t>(k) < m->ChildCount() ? m->Child(static_cast<size_t>(k))
                                                         : nullptr;
  }
  // Shows the attachment on the old level's row, as the rest of the model still is. Its
  // renderers may sit on the attachment's own children (a part made of several meshes).
  void ShowAttachment() const {
    rf::Node* a = Attachment();
    if (!a) return;
    a->SetActive(true);
    WeaponController* w = gun.Get();
    if (!w) return;
    std::vector<rf::MeshRenderer*> renderers;
    a->GetComponentsInChildren(renderers);
    for (rf::MeshRenderer* r : renderers) w->LoadTexturePrevious(r);
  }
  void SlideTexture() const {
    if (WeaponController* w = gun.Get()) w->SetTexture();
  }
  void Recoil() const {
    if (WeaponController* w = gun.Get()) w->SlideBarrel();
  }
  rf::TweenHandle Turn(const rf::Vec3& euler) const {
    return rf::Tween::RotateLocal(Model(), euler, kStep);
  }
  // Out along one local axis and, once there, back to `back`.
  void Kick(rf::TweenHandle (*move)(rf::Node*, float, float), float out, float back) const {
    rf::Ref<rf::Node> m = model;
    move(Model(), out, kStep).OnComplete([m, move, back] {
      if (rf::Node* node = m.Get()) move(node, back, kStep);
    });
  }
  // The label returns and, while the run has not started, the camera with it.
  void Finish() const {
    if (WeaponController* w = gun.Get())
      if (rf::TextLabel* label = w->_levelText.Get()) label->GetNode()->SetActive(true);
    if (StillWaiting()) CameraToIdle(kCameraMove);
  }

  // --- A: push forward
  void A1() const {
    rf::Tween::MoveLocalZ(Model(), 0.5f, 0.2f);
    CameraToAttachment(kCameraMove);
    GameTimer(0.2f, [s = *this] { s.A2(); });
  }
  void A2() const {
    ShowAttachment();
    SlideTexture();
    GameTimer(0.25f, [s = *this] { s.A3(); });
  }
  void A3() const {
    Kick(&rf::Tween::MoveLocalZ, 1.5f, 0.5f);
    Turn({8.0f, 0.0f, 0.0f}).OnComplete([s = *this] { s.A4(); });
  }
  void A4() const {
    Turn(kLevel).OnComplete([s = *this] { s.A5(); });
  }
  void A5() const {
    Turn(kTiltBack).OnComplete([s = *this] { s.A6(); });
  }
  void A6() const {
    Recoil();
    GameTimer(0.2f, [s = *this] { s.A7(); });
  }
  void A7() const {
    Turn(kLevel).OnComplete([s = *this] { s.A8(); });
  }
  void A8() const {
    Finish();
    rf::Tween::MoveLocalZ(Model(), 0.0f, kStep);
  }

  // --- B: lift, tilt and change the magazine
  void B1() const {
    rf::Tween::MoveLocalY(Model(), 1.0f, 0.3f);
    CameraToAttachment(kCameraMove);
    rf::Tween::RotateLocal(Model(), kTiltSide, 0.3f).OnComplete([s = *this] { s.B2(); });
  }
  void B2() const {
    if (g != 0) DropMagazine();
    ShowAttachment();
    GameTimer(0.25f, [s = *this] { s.B3(); });
  }
  void B3() const {
    Kick(&rf::Tween::MoveLocalX, -1.0f, 0.0f);
    rf::Tween::MoveLocalY(Model(), 2.0f, kStep).OnComplete([s = *this] { s.B4(); });
  }
  void B4() const {
    rf::Tween::MoveLocalY(Model(), 1.0f, kStep).OnComplete([s = *this] { s.B5(); });
  }
  void B5() const {
    SlideTexture();
    rf::Tween::MoveLocalY(Model(), 0.0f, kStep);
    Turn(FinalTilt()).OnComplete([s = *this] { s.B6(); });
  }
  void B6() const {
    Recoil();
    GameTimer(0.2f, [s = *this] { s.B7(); });
  }
  void B7() const {
    Turn(kLevel).OnComplete([s = *this] { s.Finish(); });
  }

  // The old magazine drops out under physics, shrinks away and is gone for good.
  void DropMagazine() const {
    rf::Node* m = Model();
    if (!m || m->ChildCount() <= kMagazineHolderChild) return;
    rf::Node* holder = m->Child(kMagazineHolderChild);
    if (holder->ChildCount() == 0) return;
    rf::Ref<rf::Node> magazine = holder->Child(0);
    rf::Ref<WeaponController> owner = gun;
    rf::Tween::MoveLocal(magazine.Get(), rf::Vec3(0.0f, -1.5f, 0.0f), 0.1f)
        .OnComplete([magazine, owner] {
          rf::Node* mag = magazine.Get();
          WeaponController* w = owner.Get();
          if (!mag || !w) return;
          if (auto* body = mag->GetComponent<rf::Rigidbody>()) {
            body->SetKinematic(false);
            body->AddForce(-500.0f * w->GetNode()->Up(), rf::ForceMode::Force);
          }
          mag->SetParent(nullptr, /*keep_world=*/true);
          GameTimer(2.0f, [magazine] {
            rf::Tween::Scale(magazine.Get(), 0.001f, 0.5f).OnComplete([magazine] {
              if (rf::Node* gone = magazine.Get()) rf::Host::Current().GetScene().Destroy(gone);
            });
          });
        });
  }

  // --- C: pull back
  void C1() const {
    GameTimer(0.2f, [s = *this] { s.C2(); });
  }
  void C2() const {
    ShowAttachment();
    GameTimer(0.1f, [] { CameraToAttachment(kCameraMove); });
    SlideTexture();
    GameTimer(0.25f, [s = *this] { s.C3(); });
  }
  void C3() const {
    Kick(&rf::Tween::MoveLocalZ, -1.0f, 0.0f);
    Turn({-10.0f, 0.0f, 0.0f}).OnComplete([s = *this] { s.C4(); });
  }
  void C4() const {
    Turn(kLevel).OnComplete([s = *this] { s.C5(); });
  }
  void C5() const {
    Turn(FinalTilt()).OnComplete([s = *this] { s.C6(); });
  }
  void C6() const {
    Recoil();
    GameTimer(0.2f, [s = *this] { s.C7(); });
  }
  void C7() const {
    Turn(kLevel).OnComplete([s = *this] { s.Finish(); });
  }
};

AttachmentVariant ChooseAttachmentVariant(int k, int g) {
  if (k < 0 || k >= weapon_level::kAttachments) return AttachmentVariant::None;
  if (k == 2 && (g == 1 || g == 4)) return AttachmentVariant::A;
  if (k == 3) return AttachmentVariant::B;
  return AttachmentVariant::C;
}

void WeaponController::SetAttachment() {
  rf::Node* model = _currentWeapon.Get();
  const int n = ModelCount();
  if (!model || n == 0) return;
  AttachmentSequence s{this, model, weapon_level::FloorMod(_currentLevel, n),
                       weapon_level::ModelStep(_currentLevel, n)};
  const AttachmentVariant variant = ChooseAttachmentVariant(s.k, s.g);
  if (variant == AttachmentVariant::None) return;
  if (rf::TextLabel* label = _levelText.Get()) label->GetNode()->SetActive(false);
  rf::Tweens::Complete(model);
  if (EX_TimeManager* time = EX_TimeManager::Instance()) rf::Tweens::Complete(time->GetNode());
  switch (variant) {
    case AttachmentVariant::A:
      return s.A1();
    case AttachmentVariant::B:
      return s.B1();
    default:
      return s.C1();
  }
}

}  // namespace rowfire
