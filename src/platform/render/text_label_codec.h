#pragma once
// A text alignment in the data: "left", "center" or "right".
#include "platform/reflect/codec.h"
#include "platform/render/text_label.h"

template <>
struct rf::reflect::Codec<rf::TextAlign> {
  // "left", "center" or "right".
  static void Read(TextAlign& v, const Json& j, ReadContext& ctx);
  static Json Write(const TextAlign& v, const WriteContext&);
  static void Remap(TextAlign&, const IdMap&) {}
};
