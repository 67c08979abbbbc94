#pragma once
// An image fill method in the data, by name.
#include "platform/overlay/ui_image.h"
#include "platform/reflect/codec.h"

template <>
struct rf::reflect::Codec<rf::FillMethod> {
  // "horizontal", "vertical" or "radial".
  static void Read(FillMethod& v, const Json& j, ReadContext& ctx);
  static Json Write(const FillMethod& v, const WriteContext&);
  static void Remap(FillMethod&, const IdMap&) {}
};
