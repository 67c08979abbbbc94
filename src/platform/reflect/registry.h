/*
 * Turns member pointers into the type-erased functions stored for each field. Registry::Component
 * and Registry::Struct return a builder; Field adds an entry whose functions read, write and remap
 * one member, and the limit calls chained after it adjust that entry. Component entries go into a
 * TypeInfo, struct entries into the static StructInfo<S>. A limit call therefore has to follow the
 * Field it belongs to.
 */
#pragma once
// Registering component types and their fields, for the registration files: the builders need
// each field's codec in sight. Looking types up needs only platform/reflect/registry_lookup.h.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/reflect/codec.h"
#include "platform/reflect/registry_lookup.h"
#include "platform/reflect/type_name.h"

namespace rf::reflect {

// Refers to the TypeInfo it fills and remembers the last field by index, because a pointer into
// the vector would dangle once push_back moves the entries.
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
        // A repeated field still becomes the last one, so limits chained after it go to the
        // existing entry.
        last_ = i;
        return *this;
      }
    // The count is asked for later, not here, so the enum may be registered after the field. The
    // label is built before name is moved away.
    if constexpr (requires { Codec<F>::kByNumber; })
      NoteNumberedEnum(info_.name + "." + name, [] { return EnumInfo<F>::count > 0; });
    // Shared between the entry and its read function, so a bound set afterwards by AtLeast or
    // AtMost is seen when the field is read.
    auto limits = std::make_shared<FieldLimits>();
    last_ = info_.fields.size();
    info_.fields.push_back(FieldInfo{
        std::move(name),
        limits,
        [member, limits](Component& c, const Json& j, ReadContext& ctx) {
          // The cast is unchecked: the caller must pass a component of type C, as it does when it
          // found the TypeInfo through the component itself.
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
  // Looks the field up with at, which throws std::out_of_range if no field has been registered
  // yet.
  template <class Fn>
  ComponentBuilder& Limit(Fn set) {
    set(*info_.fields.at(last_).limits);
    return *this;
  }
  TypeInfo& info_;
  size_t last_ = 0;
};

// Entries are static per S, so there is no record to hold. They carry no copy function, because a
// component's copy assigns the whole struct member at once.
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

template <class C>
ComponentBuilder<C> Registry::Component(const std::string& name) {
  // C needs a default constructor, since create makes the object with new C() before any field is
  // read.
  TypeInfo& info = Add(name, typeid(C), [] { return std::unique_ptr<rf::Component>(new C()); });
  return ComponentBuilder<C>(info);
}
template <class S>
StructBuilder<S> Registry::Struct(const std::string& name) {
  StructInfo<S>::name = name;
  return StructBuilder<S>();
}
template <class E>
void Registry::Enum(int64_t count) {
  // UncountedEnumFields takes a count of 0 to mean that the range was never registered.
  EnumInfo<E>::count = count;
}
template <class E>
void Registry::OpenEnum(int64_t count) {
  EnumInfo<E>::count = count;
  EnumInfo<E>::open = true;
}

}  // namespace rf::reflect
