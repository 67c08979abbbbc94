#pragma once
// The field registry: every component type and its editor-set fields, registered once by the
// names the data files use. The loader reads fields through it, the dumper writes them back out,
// and cloning copies exactly these fields (everything else starts at its declared default).
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/reflect/codec.h"
#include "platform/reflect/type_name.h"

namespace rf::reflect {

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const Json&, ReadContext&)> read;
  std::function<Json(const Component&, const WriteContext&)> write;
  std::function<void(Component&, const Component&)> copy;
  std::function<void(Component&, const IdMap&)> remap;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  const FieldInfo* Find(std::string_view field) const {
    for (const auto& f : fields)
      if (f.name == field) return &f;
    return nullptr;
  }
};

template <class C>
class ComponentBuilder {
 public:
  explicit ComponentBuilder(TypeInfo& info) : info_(info) {}

  // A member of C or of one of its bases.
  template <class F, class B>
  ComponentBuilder& Field(std::string name, F B::*member) {
    static_assert(std::is_base_of_v<B, C>, "field of an unrelated class");
    for (const auto& f : info_.fields)
      if (f.name == name) return *this;  // registration is idempotent
    info_.fields.push_back(FieldInfo{
        std::move(name),
        [member](Component& c, const Json& j, ReadContext& ctx) {
          Codec<F>::Read(static_cast<C&>(c).*member, j, ctx);
        },
        [member](const Component& c, const WriteContext& w) {
          return Codec<F>::Write(static_cast<const C&>(c).*member, w);
        },
        [member](Component& dst, const Component& src) {
          static_cast<C&>(dst).*member = static_cast<const C&>(src).*member;
        },
        [member](Component& c, const IdMap& map) {
          Codec<F>::Remap(static_cast<C&>(c).*member, map);
        },
    });
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <class S>
class StructBuilder {
 public:
  template <class F>
  StructBuilder& Field(std::string name, F S::*member) {
    for (const auto& f : StructInfo<S>::fields)
      if (f.name == name) return *this;
    StructInfo<S>::fields.push_back(StructField<S>{
        std::move(name),
        [member](S& s, const Json& j, ReadContext& ctx) { Codec<F>::Read(s.*member, j, ctx); },
        [member](const S& s, const WriteContext& w) { return Codec<F>::Write(s.*member, w); },
        [member](S& s, const IdMap& map) { Codec<F>::Remap(s.*member, map); },
    });
    return *this;
  }
};

class Registry {
 public:
  template <class C>
  static ComponentBuilder<C> Component(const std::string& name) {
    TypeInfo& info = Add(name, typeid(C), [] { return std::unique_ptr<rf::Component>(new C()); });
    return ComponentBuilder<C>(info);
  }
  template <class S>
  static StructBuilder<S> Struct(const std::string& name) {
    StructInfo<S>::name = name;
    return StructBuilder<S>();
  }

  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(const rf::Component& component);
  static const std::string& NameOf(const rf::Component& component);
  static std::vector<const TypeInfo*> All();

 private:
  static TypeInfo& Add(const std::string& name, std::type_index type,
                       std::function<std::unique_ptr<rf::Component>()> create);
};

}  // namespace rf::reflect
