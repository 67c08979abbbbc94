#pragma once
// A template field in the data: a data path ("templates/bullet.json"), an inline node object, or
// null; read through the template loader of the read context.
#include "platform/reflect/codec.h"
#include "platform/reflect/template.h"

namespace rf {

template <>
struct reflect::Codec<TemplateRef> {
  static void Read(TemplateRef& v, const Json& j, ReadContext& ctx);
  static Json Write(const TemplateRef& v, const WriteContext&) {
    return v.path.empty() ? Json(nullptr) : Json(v.path);
  }
  static void Remap(TemplateRef&, const IdMap&) {}
};

}  // namespace rf
