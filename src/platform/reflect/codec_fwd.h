#pragma once
// What runtime headers need of the codec without paying for JSON: the problem record of a load,
// the name of the JSON value (declared, not defined) and the name of the codec template. A type
// with a codec of its own declares the specialisation next to the type (`template <> struct
// Codec<MeshRef>;`) and defines it in a `*_codec.h` that only the registration files and the loader
// include: a field of that type registered without the definition in sight then fails to compile
// instead of silently taking a generic codec.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>

#include "platform/scene/object.h"

namespace rf::reflect {

using Json = nlohmann::json;

struct Issue {
  std::string file;
  std::string path;  // JSON pointer of the offending value
  std::string reason;
  std::string ToString() const { return file + ": " + (path.empty() ? "/" : path) + ": " + reason; }
};

class ReadContext;
struct WriteContext;
class TemplateLibrary;

template <class T, class = void>
struct Codec;
struct FieldLimits;

// Old id -> new id, for the references inside a cloned tree.
using IdMap = std::unordered_map<uint64_t, ObjectId>;
inline uint64_t IdKey(ObjectId id) {
  return (uint64_t(id.generation) << 32) | id.index;
}

}  // namespace rf::reflect
