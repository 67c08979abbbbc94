/*
 * Turns one scene, template or level file into a built node tree and remembers which JSON pointer
 * each node came from. Load parses the JSON, builds the tree for the file's kind, and Map then
 * walks JSON and tree side by side. Where a node is placed from a template, MapPlaced takes over
 * and gives the whole subtree one Placement. PointerOf answers from these two maps, which are
 * keyed by node address and so hold only while owned_ or kept_ keeps the tree alive.
 */
#include "app/validate/data_file.h"

#include <algorithm>

#include "framework/level.h"
#include "platform/host.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/template_library.h"

namespace rowfire::validate {
namespace {

// Children are mapped only while the JSON and the built tree still line up one to one.
const Json* ChildrenOf(const Json& j, const rf::Node& node) {
  // On a mismatch the mapping stops here, because pairing by index would attach pointers to the
  // wrong nodes.
  if (!j.is_object() || !j.contains("children")) return nullptr;
  const Json& children = j["children"];
  return children.is_array() && children.size() == node.ChildCount() ? &children : nullptr;
}

}  // namespace

std::string PointerToken(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

// Climbs from the node to the root and puts each name in front; the root's own name is left out.
std::string PathBelow(const rf::Node& root, const rf::Node& node) {
  std::string path;
  for (const rf::Node* n = &node; n && n != &root; n = n->Parent())
    path = path.empty() ? n->Name() : n->Name() + "/" + path;
  return path.empty() ? "." : path;
}

std::unique_ptr<DataFile> DataFile::Load(FileKind kind, const std::string& path, rf::Host& host,
                                         std::vector<Issue>& issues) {
  auto file = std::unique_ptr<DataFile>(new DataFile());
  file->kind_ = kind;
  file->path_ = path;
  // The list may already hold other files' problems, so only growth beyond this size counts
  // against this file.
  const size_t before = issues.size();
  if (!rf::reflect::ParseFile(path, file->json_, issues)) return nullptr;
  const Json& json = file->json_;
  if (kind == FileKind::kTemplate) {
    file->kept_ = host.Templates().Get(path, issues);
    if (!file->kept_) return nullptr;
    file->root_ = &file->kept_->Root();
    file->Map(json, *file->root_, "");
  } else if (kind == FileKind::kScene) {
    if (!json.is_object()) {
      issues.push_back({path, "", "a scene is a JSON object"});
      return nullptr;
    }
    rf::reflect::ReadContext ctx(path, issues, &host.Templates());
    file->owned_ = host.Templates().BuildScene(json, ctx);
    if (!file->owned_ || issues.size() != before) return nullptr;
    file->root_ = file->owned_.get();
    // The unnamed top stands for the whole document, hence the empty pointer; its children are
    // mapped from "/nodes/0" on.
    file->own_[file->root_] = "";
    const Json roots = json.value("nodes", Json::array());
    for (size_t i = 0; i < roots.size() && i < file->root_->ChildCount(); ++i)
      file->Map(roots[i], *file->root_->Child(i), "/nodes/" + std::to_string(i));
  } else if (!file->LoadLevel(host, issues) || issues.size() != before) {
    return nullptr;
  }
  return file;
}

// The track is the level's template: given inline, its nodes are the file's own.
bool DataFile::LoadLevel(rf::Host& host, std::vector<Issue>& issues) {
  const size_t before = issues.size();
  EX_Level level;
  rf::reflect::ReadContext ctx(path_, issues, &host.Templates());
  rf::reflect::Codec<EX_Level>::Read(level, json_, ctx);
  if (issues.size() != before) return false;
  if (!level.LevelTemplate) {
    issues.push_back({path_, "/LevelTemplate", "a level needs a track template"});
    return false;
  }
  // Sharing ownership keeps the track alive after the local level is gone, since root_ points into
  // it.
  kept_ = level.LevelTemplate.asset;
  root_ = &kept_->Root();
  const Json& track = json_["LevelTemplate"];
  if (track.is_string())
    MapPlaced(*root_, {"/LevelTemplate", track.get<std::string>(), root_});
  else
    Map(track, *root_, "/LevelTemplate");
  return true;
}

void DataFile::Map(const Json& j, const rf::Node& node, const std::string& pointer) {
  // Tested before own_ is filled: the nodes below come from the template, so this file has no JSON
  // objects for them.
  if (j.is_object() && j.contains("template") && j["template"].is_string())
    return MapPlaced(node, {pointer, j["template"].get<std::string>(), &node});
  own_[&node] = pointer;
  const Json* children = ChildrenOf(j, node);
  for (size_t i = 0; children && i < children->size(); ++i)
    Map((*children)[i], *node.Child(i), pointer + "/children/" + std::to_string(i));
}

void DataFile::MapPlaced(const rf::Node& node, const Placement& placement) {
  // Only the tree is walked, so a template nested inside the placed one is also reported at the
  // outer placing node.
  placed_[&node] = placement;
  for (const auto& child : node.Children()) MapPlaced(*child, placement);
}

const Placement* DataFile::PlacementOf(const rf::Node& node) const {
  auto it = placed_.find(&node);
  return it == placed_.end() ? nullptr : &it->second;
}

std::string DataFile::PointerOf(const rf::Node& node) const {
  if (const Placement* p = PlacementOf(node)) return p->pointer;
  auto it = own_.find(&node);
  return it == own_.end() ? "" : it->second;
}

std::string DataFile::PointerOf(const rf::Component& component, std::string_view field) const {
  const rf::Node& node = *component.GetNode();
  const std::string tail = field.empty() ? "" : "/" + std::string(field);
  if (const Placement* p = PlacementOf(node)) {
    const std::string below = PathBelow(*p->root, node);
    // A component on the placed root is keyed by its type alone, one further down as
    // "Gate/Panel:GateBehaviour", whose slash PointerToken then escapes.
    const std::string key =
        below == "." ? component.TypeName() : below + ":" + component.TypeName();
    return p->pointer + "/overrides/" + PointerToken(key) + tail;
  }
  // Searched by address, so two components of one type on a node get different indices.
  const auto& list = node.Components();
  size_t index = 0;
  while (index < list.size() && list[index].get() != &component) ++index;
  return PointerOf(node) + "/components/" + std::to_string(index) + tail;
}

namespace {

// The pointer's reference tokens, unescaped.
std::vector<std::string> Tokens(std::string_view pointer) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < pointer.size() && pointer[at] == '/') {
    // Without a further slash find gives npos, which min turns into the end of the text.
    const size_t next = std::min(pointer.find('/', at + 1), pointer.size());
    const std::string_view raw = pointer.substr(at + 1, next - at - 1);
    std::string token;
    for (size_t i = 0; i < raw.size(); ++i) {
      // Both characters are consumed at once, so "~01" becomes "~1" and is not unescaped again
      // into a slash.
      if (raw[i] == '~' && i + 1 < raw.size()) {
        token += raw[++i] == '1' ? '/' : '~';
      } else {
        token += raw[i];
      }
    }
    out.push_back(std::move(token));
    at = next;
  }
  return out;
}

std::string NameOf(const Json& node, const std::string& index) {
  if (node.is_object()) {
    const auto name = node.find("name");
    if (name != node.end() && name->is_string()) return name->get<std::string>();
  }
  return "#" + index;
}

}  // namespace

std::string DataFile::NodeNamesAt(std::string_view pointer) const {
  const Json* at = &json_;
  std::string names;
  bool in_list = false;  // the last token named a list of nodes
  // For "/nodes/3/components/1", "nodes" sets in_list, "3" adds that node's name and clears it,
  // and "1" adds nothing because "components" is no node list.
  for (const std::string& token : Tokens(pointer)) {
    if (at->is_object()) {
      const auto it = at->find(token);
      // An override the file does not set yet ends the walk here, and the names gathered so far
      // are still returned.
      if (it == at->end()) break;
      // An inline track is a single object outside any list, so its name is taken at the key
      // itself.
      if (token == "LevelTemplate" && it->is_object()) names = NameOf(*it, "0");
      in_list = token == "children" || token == "nodes";
      at = &*it;
    } else if (at->is_array() && !token.empty() &&
               token.find_first_not_of("0123456789") == std::string::npos &&
               std::stoul(token) < at->size()) {
      at = &(*at)[std::stoul(token)];
      if (in_list) names += (names.empty() ? "" : "/") + NameOf(*at, token);
      in_list = false;
    } else {
      break;
    }
  }
  return names;
}

}  // namespace rowfire::validate
