/*
 * Converts keyframed curves to and from JSON. Read checks the outer object and passes each entry
 * to ReadKey, which chooses the array or object form by JSON type; both forms fill one Keyframe
 * through ReadNumber. The helpers report their own error and return false, so Read simply stops at
 * the first bad key. Keys gather in a local vector and reach the curve only once the whole list
 * has passed.
 */
#include "platform/reflect/curve_codec.h"

namespace rf::reflect {
namespace {

bool ReadNumber(const Json& j, float& out) {
  double d = 0.0;
  return NumberAsDouble(j, d) && FloatInRange(d, out);
}

bool ReadArrayKey(const Json& j, Keyframe& key, ReadContext& ctx) {
  if (j.size() != 2 && j.size() != 4) {
    ctx.Error("a key is [time, value] or [time, value, inTangent, outTangent]");
    return false;
  }
  // Slot order is the array layout, so a two-entry key stops after time and value and leaves both
  // tangents at the Keyframe defaults.
  float* slots[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!ReadNumber(j[i], *slots[i])) {
      ctx.Error("key entries must be finite numbers");
      return false;
    }
  }
  return true;
}

bool ReadObjectKey(const Json& j, Keyframe& key, ReadContext& ctx) {
  const std::pair<const char*, float*> fields[] = {{"time", &key.time},
                                                   {"value", &key.value},
                                                   {"inTangent", &key.inTangent},
                                                   {"outTangent", &key.outTangent}};
  for (auto it = j.begin(); it != j.end(); ++it) {
    float* slot = nullptr;
    for (const auto& [name, field] : fields)
      if (it.key() == name) slot = field;
    // Opened before the slot check so that an unknown name is reported at its own path too.
    ReadContext::Scope scope(ctx, it.key());
    if (!slot) {
      ctx.Error("unknown key field \"" + it.key() + "\"");
      return false;
    }
    if (!ReadNumber(it.value(), *slot)) {
      ctx.Error("expected a finite number");
      return false;
    }
  }
  // Checked after the loop, where the field scopes are closed, so the error points at the key
  // itself.
  if (!j.contains("time") || !j.contains("value")) {
    ctx.Error("a key needs \"time\" and \"value\"");
    return false;
  }
  return true;
}

bool ReadKey(const Json& j, Keyframe& key, ReadContext& ctx) {
  if (j.is_array()) return ReadArrayKey(j, key, ctx);
  if (j.is_object()) return ReadObjectKey(j, key, ctx);
  ctx.Error(std::string("expected a key (array or object), found ") + JsonTypeName(j));
  return false;
}

}  // namespace

void Codec<AnimationCurve>::Read(AnimationCurve& v, const Json& j, ReadContext& ctx) {
  if (!j.is_object() || !j.contains("keys") || j.size() != 1)
    return ctx.Error("expected a curve {\"keys\": [...]}");
  ReadContext::Scope keys_scope(ctx, "keys");
  const Json& list = j["keys"];
  if (!list.is_array())
    return ctx.Error(std::string("expected an array, found ") + JsonTypeName(list));
  std::vector<Keyframe> keys(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    ReadContext::Scope scope(ctx, std::to_string(i));
    if (!ReadKey(list[i], keys[i], ctx)) return;
    // Compares the stored floats: times 0, 0.5, 0.5 stop at index 2, and so do two numbers that
    // differ in the file but round to the same float.
    if (i > 0 && !(keys[i].time > keys[i - 1].time))
      return ctx.Error("key times must increase strictly");
  }
  v = AnimationCurve(std::move(keys));
}

Json Codec<AnimationCurve>::Write(const AnimationCurve& v, const WriteContext&) {
  Json keys = Json::array();
  for (const Keyframe& k : v.Keys()) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
  return {{"keys", keys}};
}

}  // namespace rf::reflect
