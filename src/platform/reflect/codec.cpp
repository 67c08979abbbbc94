/*
 * Supports the field codecs with number conversion, colour parsing, node paths and error
 * locations. The number helpers only return false on a bad value, leaving the message to their
 * caller, while ReadHexColor reports into the context itself. References take two steps: reading
 * defers them, and ResolveRefs looks them up once the tree is built.
 */
#include "platform/reflect/codec.h"

#include <cmath>

namespace rf::reflect {

std::string ReadContext::Pointer() const {
  std::string out;
  for (const auto& part : path_) out += "/" + part;
  return out;
}

// Each assign writes into the field that was read, so those fields must still be alive and
// unmoved. The location was saved when the reference was deferred, since the path has unwound by
// now. A null root reports every reference as missing.
void ReadContext::ResolveRefs(Node* root) {
  for (const PendingRef& ref : refs_) {
    Node* target = root ? root->Find(ref.path) : nullptr;
    if (!target) {
      issues_->push_back({file_, ref.pointer, "no node at path \"" + ref.path + "\""});
      continue;
    }
    if (!ref.assign(target))
      issues_->push_back(
          {file_, ref.pointer, "node \"" + ref.path + "\" has no component of the field's type"});
  }
  refs_.clear();
}

bool ValidRefPath(std::string_view path, bool outer) {
  if (outer && path.starts_with('/')) path.remove_prefix(1);
  if (path == ".") return true;
  if (path.empty()) return false;
  for (size_t start = 0;;) {
    const size_t slash = path.find('/', start);
    // On the last part slash is npos, and substr cuts the oversized length at the end of the path.
    // Empty parts, as in "a//b" or "a/", are refused, while ".." passes.
    const std::string_view part = path.substr(start, slash - start);
    if (part.empty() || part == ".") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

std::string RelativePath(const Node* root, const Node* target) {
  if (!root || !target) return "";
  if (root == target) return ".";
  // Guarantees that the walk up the parents meets root instead of running past the top of the
  // tree.
  if (!target->IsDescendantOf(root)) return "";
  std::string path;
  for (const Node* n = target; n != root; n = n->Parent())
    path = path.empty() ? n->Name() : n->Name() + "/" + path;
  return path;
}

const char* JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a number";
    default:
      return "something else";
  }
}

bool NumberAsDouble(const Json& j, double& out) {
  if (j.is_number_float())
    out = j.get<double>();
  else if (j.is_number_unsigned())
    out = static_cast<double>(j.get<uint64_t>());
  else if (j.is_number_integer())
    out = static_cast<double>(j.get<int64_t>());
  else
    return false;
  return std::isfinite(out);
}

bool IntegerInRange(const Json& j, int64_t min, uint64_t max, int64_t& out) {
  // Unsigned must be tested first: is_number_integer is also true for unsigned values, and reading
  // one above 2^63 - 1 as int64_t would turn it negative.
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    if (u > max) return false;
    out = static_cast<int64_t>(u);
    return min <= out;
  }
  if (j.is_number_integer()) {
    out = j.get<int64_t>();
    // A negative value skips the comparison with max, because as uint64_t -1 would become the
    // largest value there is.
    return out >= min && (out < 0 || static_cast<uint64_t>(out) <= max);
  }
  if (!j.is_number_float()) return false;
  // Whole floats ("3.0", "1e3") count; the bounds are tested in double before any conversion.
  const double d = j.get<double>();
  if (!std::isfinite(d) || d != std::trunc(d)) return false;
  // The upper test uses 2^63 with >= because the largest int64_t, 2^63 - 1, has no exact double
  // and would round up to it.
  if (d < static_cast<double>(min) || d >= 9223372036854775808.0) return false;
  out = static_cast<int64_t>(d);
  return out < 0 || static_cast<uint64_t>(out) <= max;
}

namespace detail {
// Both bounds are inclusive. With a min of 0, -1.5 gives "-1.5 is below the least 0.0".
std::string BelowOrAbove(const FieldLimits& limits, double value) {
  auto text = [](double v) { return Json(v).dump(); };
  if (limits.min && value < *limits.min)
    return text(value) + " is below the least " + text(*limits.min);
  if (limits.max && value > *limits.max)
    return text(value) + " is above the most " + text(*limits.max);
  return "";
}
}  // namespace detail

// Only magnitude is refused: precision may be lost, and a tiny value such as 1e-50 becomes 0.
bool FloatInRange(double d, float& out) {
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

void ReadHexColor(Vec4& v, const std::string& text, ReadContext& ctx) {
  const bool shape_ok = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                        text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
  if (!shape_ok) return ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
  // The shape check above leaves only hex digits, so stoi cannot throw. "#FF8000" gives 1, 128/255
  // (about 0.502) and 0, with alpha 1.
  auto channel = [&](size_t at) { return std::stoi(text.substr(at, 2), nullptr, 16) / 255.0f; };
  v = Vec4(channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f);
}

}  // namespace rf::reflect
