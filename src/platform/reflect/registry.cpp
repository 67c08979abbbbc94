/*
 * Holds the process-wide tables behind component registration and lookup. Add creates one TypeInfo
 * per name, owned by the name table, and the type table points at the same object, so a lookup by
 * data name and one by live component meet in one record. A separate table notes numbered enum
 * fields, each with a test that runs only when UncountedEnumFields is called.
 */
#include "platform/reflect/registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/core/assert.h"

namespace rf::reflect {
namespace {
struct Tables {
  // Each TypeInfo has its own allocation, so pointers handed out stay valid as more types are
  // added; std::less<> lets a string_view be looked up without building a string.
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> by_name;
  std::unordered_map<std::type_index, TypeInfo*> by_type;
};
Tables& AllTables() {
  static Tables t;
  return t;
}
}  // namespace

TypeInfo& Registry::Add(const std::string& name, std::type_index type,
                        std::function<std::unique_ptr<rf::Component>()> create) {
  Tables& t = AllTables();
  if (auto it = t.by_name.find(name); it != t.by_name.end()) {
    // Repeating a registration returns the existing record, with its fields and its first create
    // function.
    RF_ASSERT(it->second->type == type, "two component types registered under one name");
    return *it->second;
  }
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  info->create = std::move(create);
  TypeInfo& ref = *info;
  t.by_type[type] = &ref;
  t.by_name.emplace(name, std::move(info));
  return ref;
}

const TypeInfo* Registry::Find(std::string_view name) {
  auto it = AllTables().by_name.find(name);
  return it == AllTables().by_name.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(const rf::Component& component) {
  // Matches the exact type of the object: an unregistered subclass is not found through its base.
  auto it = AllTables().by_type.find(typeid(component));
  return it == AllTables().by_type.end() ? nullptr : it->second;
}

const std::string& Registry::NameOf(const rf::Component& component) {
  static const std::string kUnknown;
  const TypeInfo* info = Find(component);
  return info ? info->name : kUnknown;
}

std::string NameOfType(std::type_index type) {
  auto it = AllTables().by_type.find(type);
  if (it != AllTables().by_type.end()) return it->second->name;
  int status = 0;
  // The buffer comes from malloc, hence std::free, which also accepts the null of a failed call.
  // Cutting at the last "::" turns "rf::game::Door" into "Door".
  char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && raw ? raw : type.name();
  std::free(raw);
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

namespace {
std::map<std::string, std::function<bool()>>& NumberedEnums() {
  static std::map<std::string, std::function<bool()>> fields;
  return fields;
}
}  // namespace

void NoteNumberedEnum(std::string field, std::function<bool()> counted) {
  NumberedEnums().emplace(std::move(field), std::move(counted));
}

std::vector<std::string> UncountedEnumFields() {
  std::vector<std::string> out;
  for (const auto& [field, counted] : NumberedEnums())
    if (!counted()) out.push_back(field);
  return out;
}

std::vector<const TypeInfo*> Registry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& [name, info] : AllTables().by_name) out.push_back(info.get());
  return out;
}

}  // namespace rf::reflect
