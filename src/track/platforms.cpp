/*
 * Gives a floor section its arrow material at set-up, scrolls that texture each frame, and on
 * contact writes the push kind and strength into the row's controller. Set-up stores the renderer
 * that the per-frame scroll uses. The type is checked before it is used, because data may hold a
 * number outside the enumeration. A separate small component tiles plain ground once.
 */
#include "track/platforms.h"

#include <algorithm>

#include "platform/render/mesh_renderer.h"
#include "player/player_controller.h"

namespace rowfire {
namespace {
constexpr float kGroundRepeat = -10.0f;  // units of length per texture repeat; flipped
}  // namespace

const char* Platforms::Name(PlatformTypes type) {
  switch (type) {
    case PlatformTypes::backward:
      return "backward";
    case PlatformTypes::forward:
      return "forward";
    case PlatformTypes::left:
      return "left";
    case PlatformTypes::right:
      return "right";
  }
  return "";
}

// Relies on Name returning an empty string for an unlisted value, so a new type needs its case
// there to count as valid.
bool Platforms::ValidType() const {
  return *Name(PlatformType) != '\0';
}

bool Platforms::Vertical() const {
  return PlatformType == PlatformTypes::backward || PlatformType == PlatformTypes::forward;
}

// Said once per platform, at set-up or at the first contact, whichever comes first.
bool Platforms::RefuseType() {
  if (ValidType()) return false;
  log_.Error(Where(*this, "Platforms"),
             "PlatformType " + std::to_string(static_cast<int>(PlatformType)) +
                 " is not one of backward 0, forward 1, left 2, right 3; it pushes nothing");
  return true;
}

void Platforms::PlayerInteract(PlayerController& player) {
  if (RefuseType()) return;
  // The controller's states have "none" at 0, hence the shift by one: left is 2 here and 3 there.
  // The two enumerations must keep the same order.
  player.platformState =
      static_cast<PlayerController::PlatformStates>(static_cast<int>(PlatformType) + 1);
  player.currentPlatformFactor = speedFactor;
}

void Platforms::SetPlatformMaterial() {
  if (RefuseType()) return;
  rf::MeshRenderer* renderer = GetNode()->GetComponentInChildren<rf::MeshRenderer>(true);
  // Stored before the checks below, so Update finds null when there is no renderer and does
  // nothing.
  renderer_ = renderer;
  if (!renderer)
    return log_.Error(Where(*this, "Platforms"), "no MeshRenderer on the node or below it");
  const rf::MaterialRef& material = Vertical() ? BfMaterial : LRMaterial;
  if (!material)
    return log_.Error(Where(*this, "Platforms"),
                      Vertical() ? "BfMaterial is not set" : "LRMaterial is not set");
  // The shared material must be in place before the mutable one is fetched, since tiling and
  // offset are set on the latter.
  renderer->SetSharedMaterial(material);
  rf::Material* own = renderer->MutableMaterial();
  const rf::Vec3 scale = GetNode()->LossyScale();
  rf::Vec2 tiling{1.0f};
  // One repeat per unit of length along the push axis. A length of 6 gives 6 for backward and -6
  // for forward; the negative sign mirrors the arrows, and also reverses the way they appear to
  // scroll.
  switch (PlatformType) {
    case PlatformTypes::backward:
      tiling = {1.0f, scale.z};
      break;
    case PlatformTypes::forward:
      tiling = {1.0f, -scale.z};
      break;
    case PlatformTypes::left:
      tiling = {scale.x, 1.0f};
      break;
    case PlatformTypes::right:
      tiling = {-scale.x, 1.0f};
      break;
  }
  own->SetTextureScale(tiling);
  own->SetTextureOffset(rf::Vec2(0.0f));
}

void Platforms::Update() {
  if (!ValidType()) return;
  rf::MeshRenderer* renderer = renderer_.Get();
  rf::Material* own = renderer ? renderer->MutableMaterial() : nullptr;
  if (!own) return;
  // The frame time is capped at one second, so a long stall shifts the texture by at most
  // speedFactor. At speedFactor 2 and a 0.02 s frame the step is 0.04. Both directions of an axis
  // subtract it, because the mirrored tiling already turns the motion round.
  const float step = speedFactor * std::clamp(rf::Time::DeltaTime(), 0.0f, 1.0f);
  const rf::Vec2 offset = own->TextureOffset();
  own->SetTextureOffset(Vertical() ? rf::Vec2(0.0f, offset.y - step)
                                   : rf::Vec2(offset.x - step, 0.0f));
}

void GroundTextureAdjuster::Start() {
  auto* renderer = GetNode()->GetComponent<rf::MeshRenderer>();
  rf::Material* own = renderer ? renderer->MutableMaterial() : nullptr;
  if (!own) return;
  // A piece with a z scale of 50 gets a tiling of -5.
  own->SetTextureScale(rf::Vec2(1.0f, GetNode()->LossyScale().z / kGroundRepeat));
}

}  // namespace rowfire
