#include "platform/reflect/codec.h"

namespace rf::reflect {

std::string ReadContext::Pointer() const {
  std::string out;
  for (const auto& part : path_) out += "/" + part;
  return out;
}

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

std::string RelativePath(const Node* root, const Node* target) {
  if (!root || !target) return "";
  if (root == target) return ".";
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

void ReadHexColor(Vec4& v, const std::string& text, ReadContext& ctx) {
  const bool shape_ok = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                        text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
  if (!shape_ok) return ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
  auto channel = [&](size_t at) { return std::stoi(text.substr(at, 2), nullptr, 16) / 255.0f; };
  v = Vec4(channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f);
}

}  // namespace rf::reflect
