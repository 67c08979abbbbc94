#pragma once
// The field registry: every component type and its editor-set fields, registered once by the
// names the data files use. The loader reads fields through it, the dumper writes them back out,
// and cloning copies exactly these fields (everything else starts at its declared default).
// Looking types up, copying and remapping fields needs no JSON; registering them does
// (platform/reflect/registry.h).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/reflect/codec_fwd.h"

namespace rf {
class Component;
}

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
class ComponentBuilder;
template <class S>
class StructBuilder;

class Registry {
 public:
  // Defined in platform/reflect/registry.h, where the codecs are in sight.
  template <class C>
  static ComponentBuilder<C> Component(const std::string& name);
  template <class S>
  static StructBuilder<S> Struct(const std::string& name);
  // An enum of the data with `count` enumerators from 0; other values are refused when read.
  template <class E>
  static void Enum(int64_t count);
  // An enum whose holder refuses a value outside its enumerators at run time (EnumInfo::open).
  template <class E>
  static void OpenEnum(int64_t count);

  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(const rf::Component& component);
  static const std::string& NameOf(const rf::Component& component);
  static std::vector<const TypeInfo*> All();

 private:
  static TypeInfo& Add(const std::string& name, std::type_index type,
                       std::function<std::unique_ptr<rf::Component>()> create);
};

}  // namespace rf::reflect
