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
  std::shared_ptr<FieldLimits> limits;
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

// Enum fields read as numbers, and whether their enum's range is known yet (see Registry::Enum).
void NoteNumberedEnum(std::string field, std::function<bool()> counted);
// Fields of numbered enums whose range was never registered; their values go unchecked.
std::vector<std::string> UncountedEnumFields();

template <class C>
class ComponentBuilder {
 public:
  explicit ComponentBuilder(TypeInfo& info) : info_(info) {}

  // A member of C or of one of its bases.
  template <class F, class B>
  ComponentBuilder& Field(std::string name, F B::*member) {
    static_assert(std::is_base_of_v<B, C>, "field of an unrelated class");
    for (size_t i = 0; i < info_.fields.size(); ++i)
      if (info_.fields[i].name == name) {  // registration is idempotent
        last_ = i;
        return *this;
      }
    if constexpr (requires { Codec<F>::kByNumber; })
      NoteNumberedEnum(info_.name + "." + name, [] { return EnumInfo<F>::count > 0; });
    auto limits = std::make_shared<FieldLimits>();
    last_ = info_.fields.size();
    info_.fields.push_back(FieldInfo{
        std::move(name),
        limits,
        [member, limits](Component& c, const Json& j, ReadContext& ctx) {
          detail::ReadField(static_cast<C&>(c).*member, j, ctx, *limits);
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
  // Bounds of the field registered last.
  ComponentBuilder& AtLeast(double min) {
    return Limit([&](FieldLimits& l) { l.min = min; });
  }
  ComponentBuilder& AtMost(double max) {
    return Limit([&](FieldLimits& l) { l.max = max; });
  }
  ComponentBuilder& NonEmpty() {
    return Limit([](FieldLimits& l) { l.non_empty = true; });
  }

 private:
  template <class Fn>
  ComponentBuilder& Limit(Fn set) {
    set(*info_.fields.at(last_).limits);
    return *this;
  }
  TypeInfo& info_;
  size_t last_ = 0;
};

template <class S>
class StructBuilder {
 public:
  template <class F>
  StructBuilder& Field(std::string name, F S::*member) {
    auto& fields = StructInfo<S>::fields;
    for (size_t i = 0; i < fields.size(); ++i)
      if (fields[i].name == name) {
        last_ = i;
        return *this;
      }
    if constexpr (requires { Codec<F>::kByNumber; })
      NoteNumberedEnum(StructInfo<S>::name + "." + name, [] { return EnumInfo<F>::count > 0; });
    auto limits = std::make_shared<FieldLimits>();
    last_ = fields.size();
    fields.push_back(StructField<S>{
        std::move(name),
        limits,
        [member, limits](S& s, const Json& j, ReadContext& ctx) {
          detail::ReadField(s.*member, j, ctx, *limits);
        },
        [member](const S& s, const WriteContext& w) { return Codec<F>::Write(s.*member, w); },
        [member](S& s, const IdMap& map) { Codec<F>::Remap(s.*member, map); },
    });
    return *this;
  }
  StructBuilder& AtLeast(double min) {
    return Limit([&](FieldLimits& l) { l.min = min; });
  }
  StructBuilder& AtMost(double max) {
    return Limit([&](FieldLimits& l) { l.max = max; });
  }
  StructBuilder& NonEmpty() {
    return Limit([](FieldLimits& l) { l.non_empty = true; });
  }

 private:
  template <class Fn>
  StructBuilder& Limit(Fn set) {
    set(*StructInfo<S>::fields.at(last_).limits);
    return *this;
  }
  size_t last_ = 0;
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
  // An enum of the data with `count` enumerators from 0; other values are refused when read.
  template <class E>
  static void Enum(int64_t count) {
    EnumInfo<E>::count = count;
  }
  // An enum whose holder refuses a value outside its enumerators at run time (EnumInfo::open).
  template <class E>
  static void OpenEnum(int64_t count) {
    EnumInfo<E>::count = count;
    EnumInfo<E>::open = true;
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
