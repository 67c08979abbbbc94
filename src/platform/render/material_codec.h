#pragma once
// A material field in the data: a material file path, an inline material object, or null.
#include "platform/reflect/codec.h"
#include "platform/render/material.h"

template <>
struct rf::reflect::Codec<rf::MaterialRef> {
  // A material file path, an inline material object, or null.
  static void Read(MaterialRef& v, const Json& j, ReadContext& ctx);
  static Json Write(const MaterialRef& v, const WriteContext&);
  static void Remap(MaterialRef&, const IdMap&) {}
};
