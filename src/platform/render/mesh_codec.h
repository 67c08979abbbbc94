#pragma once
// A mesh field in the data: the name of a mesh of the library ("box"), or null.
#include "platform/reflect/codec.h"
#include "platform/render/mesh.h"

template <>
struct rf::reflect::Codec<rf::MeshRef> {
  static void Read(MeshRef& v, const Json& j, ReadContext& ctx);
  static Json Write(const MeshRef& v, const WriteContext&) {
    return v.name.empty() ? Json(nullptr) : Json(v.name);
  }
  static void Remap(MeshRef&, const IdMap&) {}
};
