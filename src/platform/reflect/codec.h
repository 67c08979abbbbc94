#pragma once
// Reading and writing of editor-set field values as JSON, one Codec<T> per field type.
//
// Read reports problems into the context (file, JSON path, reason) and leaves the field at its
// default; it never throws. Other modules add codecs for their own types by specialising Codec.
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/reflect/codec_fwd.h"
#include "platform/scene/node.h"

namespace rf {
class Template;
}

namespace rf::reflect {

// State of one load: where we are in the file, the problems found, and the references that are
// resolved once the whole tree exists.
class ReadContext {
 public:
  ReadContext(std::string file, std::vector<Issue>& issues, TemplateLibrary* library)
      : file_(std::move(file)), issues_(&issues), library_(library) {}
  ReadContext(const ReadContext&) = delete;
  ReadContext& operator=(const ReadContext&) = delete;

  void Error(const std::string& reason) { issues_->push_back({file_, Pointer(), reason}); }
  // A problem that a nested read (an inline template, the overrides of a placed one) found at
  // `below`, a JSON pointer inside the value being read here.
  void ErrorBelow(const std::string& below, const std::string& reason) {
    issues_->push_back({file_, Pointer() + below, reason});
  }
  std::string Pointer() const;
  const std::string& File() const { return file_; }
  TemplateLibrary* Library() const { return library_; }
  size_t IssueCount() const { return issues_->size(); }

  class Scope {
   public:
    Scope(ReadContext& ctx, std::string key) : ctx_(ctx) { ctx_.path_.push_back(std::move(key)); }
    ~Scope() { ctx_.path_.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ReadContext& ctx_;
  };

  // A reference by path, relative to the root of the tree being loaded. In the overrides of a
  // placed template, a path that starts with "/" names a node of the file that places it.
  // `below`: where, inside the value read here, the reference was written.
  void DeferRef(std::string path, std::function<bool(Node* target)> assign,
                const std::string& below = "") {
    if (outer_ && path.starts_with('/'))
      return outer_->DeferRef(path.substr(1), std::move(assign), Pointer() + below);
    refs_.push_back({std::move(path), Pointer() + below, std::move(assign)});
  }
  void SetOuter(ReadContext* outer) { outer_ = outer; }
  bool HasOuter() const { return outer_ != nullptr; }

  // What one file may spend, shared by the nested reads of that file (inline templates, the
  // overrides of placed ones), so nesting a tree inside a field never starts the count afresh.
  struct Budget {
    int node_depth = 0;       // nodes open on the way down from the file's root
    size_t node_count = 0;    // nodes built for the file, placed templates included
    bool over_nodes = false;  // said once: every node past the limit would repeat it
  };
  Budget& FileBudget() { return *budget_; }
  void ShareBudget(ReadContext& outer) { budget_ = outer.budget_; }
  // Resolves deferred references against `root`; unresolvable ones are reported.
  void ResolveRefs(Node* root);

 private:
  struct PendingRef {
    std::string path;
    std::string pointer;
    std::function<bool(Node*)> assign;
  };
  std::string file_;
  std::vector<std::string> path_;
  std::vector<Issue>* issues_;
  TemplateLibrary* library_ = nullptr;
  ReadContext* outer_ = nullptr;  // the file that places the template being overridden
  Budget own_budget_;
  Budget* budget_ = &own_budget_;
  std::vector<PendingRef> refs_;
};

struct WriteContext {
  const Node* root = nullptr;  // references inside it are written relative to it
};

// "." (the root itself) or node names joined by "/", ".." naming a parent ("Row1/Right",
// "../Gun"); with `outer`, one leading "/" may name a node of the placing file instead.
bool ValidRefPath(std::string_view path, bool outer);

// Path of `target` relative to `root` ("." for the root itself); "" when it is outside.
std::string RelativePath(const Node* root, const Node* target);

// ---------------------------------------------------------------------------------------------
// Struct fields: registered once per struct type that appears inside component fields.
// Bounds a registered field checks as it is read (AtLeast, AtMost, NonEmpty on the builders):
// numbers, each component of a vector and each number of a list; the length of a list.
struct FieldLimits {
  std::optional<double> min, max;
  bool non_empty = false;
  bool Any() const { return min || max || non_empty; }
};

template <class S>
struct StructField {
  std::string name;
  std::shared_ptr<FieldLimits> limits;
  std::function<void(S&, const Json&, ReadContext&)> read;
  std::function<Json(const S&, const WriteContext&)> write;
  std::function<void(S&, const IdMap&)> remap;
};

template <class S>
struct StructInfo {
  static inline std::string name;
  static inline std::vector<StructField<S>> fields;
};

// The primary template (declared in codec_fwd.h) reads registered structs, below.

const char* JsonTypeName(const Json& j);

// A JSON number as a double, when it is one. Integers beyond 2^53 lose their last digits, which
// no field of ours needs.
bool NumberAsDouble(const Json& j, double& out);

// Range-checked conversions: a value the target type cannot hold is refused, never converted
// (an out-of-range float-to-int or double-to-float conversion is undefined behaviour).
bool IntegerInRange(const Json& j, int64_t min, uint64_t max, int64_t& out);
bool FloatInRange(double d, float& out);

template <class T>
struct NumberCodec {
  static void Read(T& v, const Json& j, ReadContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
      int64_t raw = 0;
      if (j.is_boolean()) {
        v = j.get<bool>();
      } else if (j.is_number_integer() && IntegerInRange(j, 0, 1, raw)) {
        v = raw == 1;
      } else {
        ctx.Error(std::string("expected a boolean, found ") + JsonTypeName(j));
      }
    } else if constexpr (std::is_integral_v<T>) {
      if (!j.is_number()) {
        ctx.Error(std::string("expected an integer, found ") + JsonTypeName(j));
        return;
      }
      int64_t raw = 0;
      if (!IntegerInRange(j, int64_t(std::numeric_limits<T>::min()),
                          uint64_t(std::numeric_limits<T>::max()), raw)) {
        ctx.Error(j.is_number_float()
                      ? "expected an integer (a whole number in range), found " + j.dump()
                      : "integer out of range: " + j.dump());
        return;
      }
      v = static_cast<T>(raw);
    } else {
      double d = 0.0;
      if (!NumberAsDouble(j, d)) {
        ctx.Error(std::string("expected a number, found ") + JsonTypeName(j));
        return;
      }
      if constexpr (std::is_same_v<T, float>) {
        float f = 0.0f;
        if (!FloatInRange(d, f)) return ctx.Error("number out of range: " + j.dump());
        v = f;
      } else {
        v = static_cast<T>(d);
      }
    }
  }
  static Json Write(const T& v, const WriteContext&) { return v; }
  static void Remap(T&, const IdMap&) {}
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_arithmetic_v<T>>> : NumberCodec<T> {};

// How many enumerators an enum of the data has (they run from 0); set once by Registry::Enum.
// Zero while unknown: the value is then only checked against the underlying type.
template <class E>
struct EnumInfo {
  static inline int64_t count = 0;
  // Values outside 0 .. count - 1 load as they are: the component that holds one refuses it
  // itself, so that one bad object does not drop the whole file.
  static inline bool open = false;
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  using U = std::underlying_type_t<E>;
  static constexpr bool kByNumber = true;
  static void Read(E& v, const Json& j, ReadContext& ctx) {
    U raw = static_cast<U>(v);
    const size_t before = ctx.IssueCount();
    NumberCodec<U>::Read(raw, j, ctx);
    if (ctx.IssueCount() != before) return;
    const int64_t count = EnumInfo<E>::count;
    if (count > 0 && !EnumInfo<E>::open && (int64_t(raw) < 0 || int64_t(raw) >= count))
      return ctx.Error("expected a value from 0 to " + std::to_string(count - 1) + ", found " +
                       j.dump());
    v = static_cast<E>(raw);
  }
  static Json Write(const E& v, const WriteContext&) { return static_cast<U>(v); }
  static void Remap(E&, const IdMap&) {}
};

template <>
struct Codec<std::string> {
  static void Read(std::string& v, const Json& j, ReadContext& ctx) {
    if (!j.is_string())
      return ctx.Error(std::string("expected a string, found ") + JsonTypeName(j));
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v, const WriteContext&) { return v; }
  static void Remap(std::string&, const IdMap&) {}
};

template <int N>
void ReadFloats(float* out, const Json& j, ReadContext& ctx) {
  if (!j.is_array() || j.size() != N)
    return ctx.Error("expected an array of " + std::to_string(N) + " numbers");
  float tmp[N];
  for (int i = 0; i < N; ++i) {
    double d = 0.0;
    if (!NumberAsDouble(j[i], d))
      return ctx.Error("expected an array of " + std::to_string(N) + " numbers");
    if (!FloatInRange(d, tmp[i])) {
      ReadContext::Scope scope(ctx, std::to_string(i));
      return ctx.Error("number out of range: " + j[i].dump());
    }
  }
  for (int i = 0; i < N; ++i) out[i] = tmp[i];
}

// "#RRGGBB" or "#RRGGBBAA".
void ReadHexColor(Vec4& v, const std::string& text, ReadContext& ctx);

template <int N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static void Read(V& v, const Json& j, ReadContext& ctx) {
    if constexpr (N == 4) {
      if (j.is_string()) return ReadHexColor(v, j.get<std::string>(), ctx);
    }
    float tmp[N];
    const size_t before = ctx.IssueCount();
    ReadFloats<N>(tmp, j, ctx);
    if (ctx.IssueCount() != before) return;
    for (int i = 0; i < N; ++i) v[i] = tmp[i];
  }
  static Json Write(const V& v, const WriteContext&) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
  static void Remap(V&, const IdMap&) {}
};

template <>
struct Codec<Quat> {  // written as Euler angles in degrees
  static void Read(Quat& v, const Json& j, ReadContext& ctx) {
    Vec3 e(0.0f);
    const size_t before = ctx.IssueCount();
    Codec<Vec3>::Read(e, j, ctx);
    if (ctx.IssueCount() == before) v = EulerToQuat(e);
  }
  static Json Write(const Quat& v, const WriteContext& w) {
    return Codec<Vec3>::Write(QuatToEuler(v), w);
  }
  static void Remap(Quat&, const IdMap&) {}
};

template <class T>
struct Codec<std::vector<T>> {
  static void Read(std::vector<T>& v, const Json& j, ReadContext& ctx) {
    if (!j.is_array()) return ctx.Error(std::string("expected an array, found ") + JsonTypeName(j));
    // Sized first: deferred references point into the elements, which must not move afterwards.
    v.assign(j.size(), T{});
    for (size_t i = 0; i < j.size(); ++i) {
      ReadContext::Scope scope(ctx, std::to_string(i));
      Codec<T>::Read(v[i], j[i], ctx);
    }
  }
  static Json Write(const std::vector<T>& v, const WriteContext& w) {
    Json a = Json::array();
    for (const T& e : v) a.push_back(Codec<T>::Write(e, w));
    return a;
  }
  static void Remap(std::vector<T>& v, const IdMap& map) {
    for (T& e : v) Codec<T>::Remap(e, map);
  }
};

template <class T>
struct Codec<Ref<T>> {
  static void Read(Ref<T>& v, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) return ctx.Error("expected a node path (string) or null");
    if (!ValidRefPath(j.get<std::string>(), ctx.HasOuter()))
      return ctx.Error("expected a node path (\".\" or names joined by \"/\"), found " + j.dump());
    Ref<T>* slot = &v;
    ctx.DeferRef(j.get<std::string>(), [slot](Node* target) {
      if constexpr (std::is_same_v<T, Node>) {
        *slot = Ref<Node>(target);
        return true;
      } else if constexpr (std::is_same_v<T, Object>) {
        *slot = Ref<Object>(target);
        return true;
      } else {
        T* c = target->GetComponent<T>();
        *slot = Ref<T>(c);
        return c != nullptr;
      }
    });
  }
  static Json Write(const Ref<T>& v, const WriteContext& w) {
    T* t = v.Get();
    if (!t) return nullptr;
    const Node* n = nullptr;
    if constexpr (std::is_same_v<T, Node>) {
      n = t;
    } else if constexpr (std::is_same_v<T, Object>) {
      n = dynamic_cast<const Node*>(t);
    } else {
      n = t->GetNode();
    }
    std::string rel = RelativePath(w.root, n);
    return rel.empty() && n ? Json("@" + n->Name()) : Json(rel);
  }
  static void Remap(Ref<T>& v, const IdMap& map) {
    auto it = map.find(IdKey(v.Id()));
    if (it != map.end()) v = Ref<T>::FromId(it->second);
  }
};

// Registered structs (see StructBuilder in registry.h).
template <class S, class>
struct Codec {
  static void Read(S& v, const Json& j, ReadContext& ctx) {
    if (!j.is_object())
      return ctx.Error(std::string("expected an object, found ") + JsonTypeName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
      const StructField<S>* field = Find(it.key());
      ReadContext::Scope scope(ctx, it.key());
      if (!field) {
        ctx.Error("unknown field \"" + it.key() + "\" of " + StructInfo<S>::name);
        continue;
      }
      field->read(v, it.value(), ctx);
    }
  }
  static Json Write(const S& v, const WriteContext& w) {
    Json o = Json::object();
    for (const auto& f : StructInfo<S>::fields) o[f.name] = f.write(v, w);
    return o;
  }
  static void Remap(S& v, const IdMap& map) {
    for (const auto& f : StructInfo<S>::fields) f.remap(v, map);
  }
  static const StructField<S>* Find(const std::string& name) {
    for (const auto& f : StructInfo<S>::fields)
      if (f.name == name) return &f;
    return nullptr;
  }
};

// Reads a registered field and checks its bounds.
namespace detail {
std::string BelowOrAbove(const FieldLimits& limits, double value);  // "" when within

template <class F>
std::string OutsideLimits(const F& v, const FieldLimits& limits) {
  if constexpr (std::is_arithmetic_v<F> && !std::is_same_v<F, bool>) {
    return BelowOrAbove(limits, static_cast<double>(v));
  } else if constexpr (std::is_enum_v<F>) {
    return BelowOrAbove(limits, static_cast<double>(static_cast<std::underlying_type_t<F>>(v)));
  } else if constexpr (requires {
                         F::length();  // static on glm vectors; strings have it per object
                         v[0];
                       }) {  // glm vectors
    for (int i = 0; i < F::length(); ++i)
      if (std::string why = BelowOrAbove(limits, v[i]); !why.empty())
        return "component " + std::to_string(i) + ": " + why;
    return "";
  } else if constexpr (requires {
                         v.size();
                         v.begin();
                         typename F::value_type;
                       }) {
    if (limits.non_empty && v.empty()) return "must not be empty";
    if constexpr (std::is_arithmetic_v<typename F::value_type>)
      for (size_t i = 0; i < v.size(); ++i)
        if (std::string why = BelowOrAbove(limits, v[i]); !why.empty())
          return "element " + std::to_string(i) + ": " + why;
    return "";
  } else {
    return "";
  }
}

template <class F>
void ReadField(F& field, const Json& j, ReadContext& ctx, const FieldLimits& limits) {
  const size_t before = ctx.IssueCount();
  Codec<F>::Read(field, j, ctx);
  if (!limits.Any() || ctx.IssueCount() != before) return;
  if (std::string why = OutsideLimits(field, limits); !why.empty()) ctx.Error(why);
}
}  // namespace detail

}  // namespace rf::reflect
