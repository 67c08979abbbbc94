#pragma once
// A picture field in the data: a data path string ("textures/coin.png"), or null.
#include "platform/reflect/codec.h"
#include "platform/render/texture.h"

template <>
struct rf::reflect::Codec<rf::TextureRef> {
  // A data path string or null. A path that does not resolve to a file is refused.
  static void Read(TextureRef& v, const Json& j, ReadContext& ctx);
  static Json Write(const TextureRef& v, const WriteContext&) {
    return v.path.empty() ? Json(nullptr) : Json(v.path);
  }
  static void Remap(TextureRef&, const IdMap&) {}
};
