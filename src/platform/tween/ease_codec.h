#pragma once
#include "platform/reflect/codec.h"
#include "platform/tween/ease.h"

namespace rf::reflect {

// An ease field in the data: its name as a string. Anything else is reported and the field keeps
// its default.
template <>
struct Codec<Ease> {
  static void Read(Ease& v, const Json& j, ReadContext& ctx);
  static Json Write(const Ease& v, const WriteContext&) { return std::string(EaseName(v)); }
  static void Remap(Ease&, const IdMap&) {}
};

}  // namespace rf::reflect
