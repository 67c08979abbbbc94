#pragma once
// A moving floor section: while the row is on it, it slows the row, boosts it, or pushes it to
// the left or the right. The row's controller applies the push; the platform names the kind and
// strength, and scrolls its arrow texture the way it pushes.
//
// The node is tagged "Platform" and carries a trigger collider; the first renderer on it or below
// it shows the arrows.
#include "platform/render/material.h"
#include "platform/scene/node.h"
#include "track/track_util.h"

namespace rf {
class MeshRenderer;
}

namespace rowfire {

class PlayerController;

class Platforms : public rf::Component {
 public:
  enum class PlatformTypes { backward = 0, forward = 1, left = 2, right = 3 };

  PlatformTypes PlatformType = PlatformTypes::backward;
  float speedFactor = 1.0f;  // texture units per second, and the push's strength
  rf::MaterialRef BfMaterial;
  rf::MaterialRef LRMaterial;

  void Start() override { SetPlatformMaterial(); }
  void Update() override;

  // The row's state becomes PlatformType + 1 and its platform factor speedFactor.
  void PlayerInteract(PlayerController& player);
  void SetPlatformMaterial();

  bool ValidType() const;
  // "backward", "forward", "left", "right"; empty for a value outside the enumeration.
  static const char* Name(PlatformTypes type);

 private:
  bool Vertical() const;
  bool RefuseType();  // true, with an error, for a type outside the four

  rf::Ref<rf::MeshRenderer> renderer_;
  rf::OnceLog log_;
};

// Tiles a plain ground piece's texture along its length: one repeat per 10 units, flipped.
class GroundTextureAdjuster : public rf::Component {
 public:
  void Start() override;
};

}  // namespace rowfire
