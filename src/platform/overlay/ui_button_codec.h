#pragma once
// Bound operation calls in the data: a list of call strings ("EX_GameManager.StartGame").
#include "platform/overlay/ui_button.h"
#include "platform/reflect/codec.h"

template <>
struct rf::reflect::Codec<rf::BoundCalls> {
  static void Read(BoundCalls& v, const Json& j, ReadContext& ctx);
  static Json Write(const BoundCalls& v, const WriteContext&);
  static void Remap(BoundCalls&, const IdMap&) {}
};
