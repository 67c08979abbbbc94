#pragma once
// Collision layers: every collider is on one layer (named in the data), and a table says which
// pairs of layers meet. Two colliders whose layers do not meet are never compared, so a bullet
// layer that does not meet itself keeps thousands of bullets from being tested against each
// other. A scene sets its layers under settings.physicsLayers:
//   {"names": ["Default", "Bullet", ...], "ignore": [["Bullet", "Bullet"], ...]}
// Layer 0 is "Default" in every table; a layer meets every layer unless a pair is ignored.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/codec_fwd.h"

namespace rf::physics {

class CollisionLayers {
 public:
  static constexpr int kMaxLayers = 32;
  static constexpr uint8_t kDefault = 0;

  CollisionLayers();

  // The layer's index, added when new; false when the table is full.
  bool Add(std::string_view name, uint8_t* index = nullptr);
  // The index of a named layer ("" is Default), or -1 when the table has no such layer.
  int Find(std::string_view name) const;
  const std::vector<std::string>& Names() const { return names_; }

  void SetMeets(uint8_t a, uint8_t b, bool meets);
  bool Meets(uint8_t a, uint8_t b) const { return (mask_[a] >> b) & 1u; }
  // Bit b set when layer a meets layer b.
  uint32_t Mask(uint8_t a) const { return mask_[a]; }

 private:
  std::vector<std::string> names_;
  uint32_t mask_[kMaxLayers];
};

// Reads settings.physicsLayers of a scene (the value under that key) into `out`; problems go to
// the read context with their JSON path. Without the key a scene has the Default layer only.
void ReadCollisionLayers(const nlohmann::json& value, reflect::ReadContext& ctx,
                         CollisionLayers& out);

}  // namespace rf::physics
