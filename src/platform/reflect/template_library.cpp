/*
 * Builds node trees from JSON, caches templates by path, and writes trees back out. Get is the way
 * in for a template file: it consults the cache, refuses cycles and over-deep chains, then has
 * Load parse the text and build the tree. A node that places a template calls Get again, so
 * loading_ is a stack of the files being read. BuildTree and BuildScene read the nodes first and
 * resolve references last. Problems are collected while reading goes on where it can; Load then
 * rejects a template that has even one.
 */
#include "platform/reflect/template_library.h"

#include <algorithm>

#include "platform/core/resources.h"
#include "platform/reflect/clone.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/template_codec.h"

namespace rf::reflect {
namespace {

// Bounds on what one data file may make the loader do, so that no file can exhaust the stack,
// the memory or the time of a load. The shipped data stays far below each.
constexpr int kMaxNodeDepth = 64;       // nodes inside nodes, inline templates included
constexpr size_t kMaxNodes = 50'000;    // nodes of one file's tree, placed templates included
constexpr size_t kMaxPlacedDepth = 16;  // templates placing templates
constexpr int kMaxJsonDepth = 256;      // arrays and objects inside each other, whole file

// The deepest nesting of arrays and objects in `text`, counted without building anything, so a
// file nested too deep for the recursive reads after it is refused before they run.
int NestingDepth(std::string_view text) {
  // In {"a":[1,"]"]} the bracket inside the string is skipped and the result is 2. Surplus closers
  // can take depth below zero, but the parser rejects such text at the first of them.
  int depth = 0, deepest = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // Steps over the escaped character, so an escaped quote does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"')
      in_string = true;
    else if (c == '[' || c == '{')
      deepest = std::max(deepest, ++depth);
    else if (c == ']' || c == '}')
      --depth;
  }
  return deepest;
}

size_t CountNodes(const Node& node) {
  size_t n = 1;
  for (const auto& child : node.Children()) n += CountNodes(*child);
  return n;
}

// Counts a node open on the way down for as long as it is read.
class DepthScope {
 public:
  // Undoing the count in the destructor keeps the depth right on every early return of ReadNode.
  // The 64th level passes and the 65th is too deep.
  explicit DepthScope(ReadContext& ctx) : budget_(ctx.FileBudget()) { ++budget_.node_depth; }
  ~DepthScope() { --budget_.node_depth; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;
  bool TooDeep() const { return budget_.node_depth > kMaxNodeDepth; }

 private:
  ReadContext::Budget& budget_;
};

// Takes all of count or nothing, so a template is never cut in half: with 30,000 nodes taken, a
// placed template of 25,000 is refused and the count stays at 30,000. Only the first refusal is
// reported.
bool TakeNodes(ReadContext& ctx, size_t count) {
  ReadContext::Budget& budget = ctx.FileBudget();
  if (budget.node_count + count > kMaxNodes) {
    if (!budget.over_nodes)
      ctx.Error("more than " + std::to_string(kMaxNodes) +
                " nodes in one file; the rest are left out");
    budget.over_nodes = true;
    return false;
  }
  budget.node_count += count;
  return true;
}

const char* const kNodeKeys[] = {"name",     "tag",       "active",     "position",
                                 "rotation", "scale",     "components", "children",
                                 "template", "overrides", "comment"};

bool IsNodeKey(const std::string& key) {
  return std::find(std::begin(kNodeKeys), std::end(kNodeKeys), key) != std::end(kNodeKeys);
}

// A placed or referenced template that does not load, in one problem: its first one and how many
// more. Its own file reports them all; repeating each at every place that uses it would multiply
// them along a chain of templates placing each other.
std::string NotLoaded(const std::vector<Issue>& inner) {
  std::string text = inner.front().ToString();
  if (inner.size() > 1) text += " (and " + std::to_string(inner.size() - 1) + " more problems)";
  return text;
}

}  // namespace

// On either failure out keeps its value and one issue with an empty path is added, which stands
// for the whole file.
bool ParseText(std::string_view text, const std::string& file, Json& out,
               std::vector<Issue>& issues) {
  if (NestingDepth(text) > kMaxJsonDepth) {
    issues.push_back(
        {file, "", "arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth)});
    return false;
  }
  try {
    out = Json::parse(text);
  } catch (const Json::exception& e) {  // syntax, and numbers no double can hold ("1e99999")
    issues.push_back({file, "", std::string("not valid JSON: ") + e.what()});
    return false;
  }
  return true;
}

bool ParseFile(const std::string& data_path, Json& out, std::vector<Issue>& issues) {
  std::string text, error;
  if (!resources::ReadText(data_path, text, error)) {
    issues.push_back({data_path, "", error});
    return false;
  }
  return ParseText(text, data_path, out, issues);
}

// The component's own type picks the field table, so new components and overrides share this code.
// An unknown field is reported and the remaining ones are still read.
void ReadComponentFields(Component& component, const Json& object, ReadContext& ctx) {
  const TypeInfo* info = Registry::Find(component);
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (it.key() == "type" || it.key() == "comment") continue;
    ReadContext::Scope scope(ctx, it.key());
    const FieldInfo* field = info ? info->Find(it.key()) : nullptr;
    if (!field) {
      ctx.Error("unknown field \"" + it.key() + "\" of " + (info ? info->name : "component"));
      continue;
    }
    field->read(component, it.value(), ctx);
  }
}

// Starts from what the node has now, so an absent key changes nothing: a new node keeps its
// defaults and a placed clone keeps the template's values.
void TemplateLibrary::ReadNodeProperties(Node& node, const Json& j, ReadContext& ctx) {
  auto read = [&](const char* key, auto& value) {
    if (!j.contains(key)) return;
    ReadContext::Scope scope(ctx, key);
    Codec<std::decay_t<decltype(value)>>::Read(value, j[key], ctx);
  };
  std::string name = node.Name(), tag = node.Tag();
  bool active = node.ActiveSelf();
  Vec3 position = node.LocalPosition(), scale = node.LocalScale();
  Quat rotation = node.LocalRotation();
  read("name", name);
  read("tag", tag);
  read("active", active);
  read("position", position);
  read("rotation", rotation);
  read("scale", scale);
  node.SetName(name);
  node.SetTag(tag);
  node.SetActive(active);
  node.SetLocalPosition(position);
  node.SetLocalRotation(rotation);
  node.SetLocalScale(scale);
}

// A bad entry is skipped and the rest are read, so one load can report the problems of several
// components.
void TemplateLibrary::ReadComponents(Node& node, const Json& list, ReadContext& ctx) {
  ReadContext::Scope scope(ctx, "components");
  if (!list.is_array()) return ctx.Error("expected an array of components");
  for (size_t i = 0; i < list.size(); ++i) {
    ReadContext::Scope item(ctx, std::to_string(i));
    const Json& c = list[i];
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      ctx.Error("a component needs a \"type\" string");
      continue;
    }
    const std::string type = c["type"].get<std::string>();
    const TypeInfo* info = Registry::Find(type);
    if (!info) {
      ReadContext::Scope at(ctx, "type");
      ctx.Error("unknown component type \"" + type + "\"");
      continue;
    }
    // The node takes ownership here; component is only borrowed to fill in the fields.
    Component* component = node.AddComponent(info->create());
    ReadComponentFields(*component, c, ctx);
  }
}

// Returns null for a node that cannot be built, which the callers leave out of the tree. Unknown
// keys are reported without giving up the node.
std::unique_ptr<Node> TemplateLibrary::ReadNode(const Json& j, ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("expected a node object");
    return nullptr;
  }
  DepthScope depth(ctx);
  if (depth.TooDeep()) {
    ctx.Error("nodes nested deeper than " + std::to_string(kMaxNodeDepth));
    return nullptr;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!IsNodeKey(it.key())) {
      ReadContext::Scope scope(ctx, it.key());
      ctx.Error("unknown node key \"" + it.key() + "\"");
    }
  // Branches off before TakeNodes, since a placed template takes its whole node count, root
  // included, in one go.
  if (j.contains("template")) return ReadPlacedTemplate(j, ctx);
  if (!TakeNodes(ctx, 1)) return nullptr;

  auto node = std::make_unique<Node>("Node");
  ReadNodeProperties(*node, j, ctx);
  if (j.contains("components")) ReadComponents(*node, j["components"], ctx);
  if (j.contains("children")) {
    ReadContext::Scope scope(ctx, "children");
    const Json& children = j["children"];
    if (!children.is_array()) {
      ctx.Error("expected an array of nodes");
    } else {
      for (size_t i = 0; i < children.size(); ++i) {
        ReadContext::Scope item(ctx, std::to_string(i));
        // A child that fails is left out while its siblings are still read, which brings their
        // problems to light in the same load.
        if (auto child = ReadNode(children[i], ctx)) node->AddChild(std::move(child));
      }
    }
  }
  return node;
}

// Clones the shared prototype, then lays the placing node's own properties and its overrides over
// the copy, so other places using the template are unaffected.
std::unique_ptr<Node> TemplateLibrary::ReadPlacedTemplate(const Json& j, ReadContext& ctx) {
  std::shared_ptr<const Template> placed;
  {
    ReadContext::Scope scope(ctx, "template");  // only the path's own problems are reported here
    if (!j["template"].is_string()) {
      ctx.Error("expected a template path");
      return nullptr;
    }
    std::vector<Issue> inner;
    placed = Get(j["template"].get<std::string>(), inner);
    if (!inner.empty()) ctx.Error(NotLoaded(inner));
  }
  if (!placed) return nullptr;
  // Counted before the clone is made, so a refused template costs no copy.
  if (!TakeNodes(ctx, CountNodes(placed->Root()))) return nullptr;
  std::unique_ptr<Node> node = CloneTree(placed->Root());
  ReadNodeProperties(*node, j, ctx);
  if (j.contains("components") || j.contains("children"))
    ctx.Error("a placed template takes overrides, not components or children");
  if (j.contains("overrides")) ApplyOverrides(*node, j["overrides"], ctx);
  return node;
}

// A key is a type name for the root, or path:Type for a node below it: "Body/Arm:Door" gives path
// "Body/Arm" and type "Door", while "Door" alone gives path ".". A bad entry is reported and the
// next one is tried.
void TemplateLibrary::ApplyOverrides(Node& root, const Json& overrides, ReadContext& ctx) {
  ReadContext::Scope scope(ctx, "overrides");
  if (!overrides.is_object()) return ctx.Error("expected an object of \"[path:]Type\" keys");
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    ReadContext::Scope item(ctx, it.key());
    const std::string& key = it.key();
    // The last colon splits, so a path may itself contain colons.
    const size_t colon = key.rfind(':');
    const std::string path = colon == std::string::npos ? "." : key.substr(0, colon);
    const std::string type = colon == std::string::npos ? key : key.substr(colon + 1);
    Node* target = root.Find(path);
    if (!target) {
      ctx.Error("no node at path \"" + path + "\" in the placed template");
      continue;
    }
    Component* component = nullptr;
    for (const auto& c : target->Components())
      if (Registry::NameOf(*c) == type) component = c.get();
    if (!component) {
      ctx.Error("node \"" + path + "\" has no " + type);
      continue;
    }
    if (!it.value().is_object()) {
      ctx.Error("expected an object of fields");
      continue;
    }
    // References in overrides are relative to the placed template's root ("/..." to the file's).
    std::vector<Issue> found;
    // A context for this override alone lets ResolveRefs run against the placed root without
    // touching references of the surrounding file. Sharing the budget makes inline templates in
    // overrides count towards the file's limits.
    ReadContext local(ctx.File(), found, this);
    local.SetOuter(&ctx);
    local.ShareBudget(ctx);
    ReadComponentFields(*component, it.value(), local);
    local.ResolveRefs(&root);
    for (const Issue& issue : found) ctx.ErrorBelow(issue.path, issue.reason);
  }
}

// Gathers the top-level nodes under one holder node and returns it even when errors were reported,
// so the caller has to look at the issues.
std::unique_ptr<Node> TemplateLibrary::BuildScene(const Json& scene, ReadContext& ctx) {
  auto top = std::make_unique<Node>("<scene>");
  if (scene.contains("nodes")) {
    ReadContext::Scope scope(ctx, "nodes");
    const Json& nodes = scene["nodes"];
    if (!nodes.is_array()) {
      ctx.Error("expected an array of nodes");
    } else {
      for (size_t i = 0; i < nodes.size(); ++i) {
        ReadContext::Scope item(ctx, std::to_string(i));
        if (auto node = ReadNode(nodes[i], ctx)) top->AddChild(std::move(node));
      }
    }
  }
  // Only now are all nodes in place, so a reference may name one that comes later in the file.
  ctx.ResolveRefs(top.get());
  return top;
}

std::unique_ptr<Node> TemplateLibrary::BuildTree(const Json& j, ReadContext& ctx) {
  std::unique_ptr<Node> root = ReadNode(j, ctx);
  if (root) ctx.ResolveRefs(root.get());
  return root;
}

// Returns the template, or null with the reasons appended to issues. A cached failure appends its
// issues again, so each caller gets them.
std::shared_ptr<const Template> TemplateLibrary::Get(const std::string& path,
                                                     std::vector<Issue>& issues) {
  // How many more templates may be nested from here: 16 with nothing loading, 13 inside three open
  // files, 0 at the cap.
  const size_t room = kMaxPlacedDepth - std::min(loading_.size(), kMaxPlacedDepth);
  // A cached success answers at any depth. A failure answers only with no more room than it was
  // recorded for: one recorded with room 2 serves a call with room 1 but is tried again with room
  // 5.
  if (auto it = cache_.find(path);
      it != cache_.end() && (it->second.asset || room <= it->second.room)) {
    issues.insert(issues.end(), it->second.issues.begin(), it->second.issues.end());
    return it->second.asset;
  }
  // Neither refusal is kept: both depend on the chain above, and that chain's bottom file fails
  // for it and is kept itself.
  if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
    issues.push_back({path, "", "template places itself"});
    return nullptr;
  }
  if (room == 0) {
    ++cap_refusals_;
    issues.push_back({path, "",
                      "templates placed inside each other more than " +
                          std::to_string(kMaxPlacedDepth) + " deep (from " + loading_.front() +
                          ")"});
    return nullptr;
  }
  // issues may already hold the caller's entries, so its size marks where this load's own begin.
  // The counter shows afterwards whether the cap refused a template during the load.
  const size_t before = issues.size(), refusals = cap_refusals_;
  auto asset = Load(path, issues);
  // Looked up after Load, since nested calls of Get write to cache_ as well.
  Loaded& entry = cache_[path];
  entry.asset = asset;
  entry.issues.clear();
  if (!asset) {
    entry.issues.assign(issues.begin() + static_cast<std::ptrdiff_t>(before), issues.end());
    // If the counter moved, more room might let the load succeed, so the failure is kept for this
    // room only; otherwise it is kept for the full 16, which covers every call.
    entry.room = cap_refusals_ != refusals ? room : kMaxPlacedDepth;
  }
  return asset;
}

std::shared_ptr<const Template> TemplateLibrary::Load(const std::string& path,
                                                      std::vector<Issue>& issues) {
  Json json;
  if (!ParseFile(path, json, issues)) return nullptr;
  // The path stays on the stack while its tree is built, which is how Get sees a cycle. A return
  // between push and pop would leave it there, and a later load would be taken for a template
  // placing itself.
  loading_.push_back(path);
  const size_t before = issues.size();
  ReadContext ctx(path, issues, this);
  std::unique_ptr<Node> root = BuildTree(json, ctx);
  loading_.pop_back();
  // A tree with any problem is dropped whole, even though BuildTree returned it.
  if (!root || issues.size() != before) return nullptr;
  return std::make_shared<const Template>(path, std::move(root));
}

// Leaves out the tag "Untagged", an active flag that is true and a scale of 1; position and
// rotation are written regardless. An unregistered component has no field table, so no field
// values are written for it.
Json DumpNode(const Node& node, const WriteContext& w) {
  Json j = Json::object();
  j["name"] = node.Name();
  if (node.Tag() != "Untagged") j["tag"] = node.Tag();
  if (!node.ActiveSelf()) j["active"] = false;
  j["position"] = Codec<Vec3>::Write(node.LocalPosition(), w);
  j["rotation"] = Codec<Quat>::Write(node.LocalRotation(), w);
  if (node.LocalScale() != Vec3(1.0f)) j["scale"] = Codec<Vec3>::Write(node.LocalScale(), w);
  if (!node.Components().empty()) {
    Json list = Json::array();
    for (const auto& c : node.Components()) {
      Json cj = Json::object();
      const TypeInfo* info = Registry::Find(*c);
      cj["type"] = info ? info->name : "<unregistered>";
      if (!c->Enabled()) cj["enabled"] = false;
      if (info)
        for (const auto& f : info->fields) cj[f.name] = f.write(*c, w);
      list.push_back(std::move(cj));
    }
    j["components"] = std::move(list);
  }
  if (node.ChildCount()) {
    Json children = Json::array();
    for (const auto& child : node.Children()) children.push_back(DumpNode(*child, w));
    j["children"] = std::move(children);
  }
  return j;
}

Json DumpNode(const Node& node) {
  return DumpNode(node, WriteContext{&node});
}

// Null clears the field; a failed read leaves it as it was.
void Codec<TemplateRef>::Read(TemplateRef& v, const Json& j, ReadContext& ctx) {
  if (j.is_null()) {
    v = {};
    return;
  }
  TemplateLibrary* library = ctx.Library();
  if (!library) return ctx.Error("templates cannot be referenced here");
  if (j.is_object()) {  // inline template
    std::vector<Issue> issues;
    // With a context of its own, the inline tree resolves references within itself and its issues
    // can be told from the caller's. The shared budget carries depth and node count on from the
    // surrounding file.
    ReadContext inner(ctx.File(), issues, library);
    inner.ShareBudget(ctx);
    auto root = library->BuildTree(j, inner);
    for (const Issue& issue : issues) ctx.ErrorBelow(issue.path, issue.reason);
    if (root && issues.empty())
      v = {std::make_shared<const Template>(ctx.File(), std::move(root)), ""};
    return;
  }
  if (!j.is_string()) return ctx.Error("expected a template path or an inline node");
  const std::string path = j.get<std::string>();
  std::vector<Issue> issues;
  auto asset = library->Get(path, issues);
  if (!issues.empty()) ctx.Error("template \"" + path + "\": " + NotLoaded(issues));
  if (asset) v = {asset, path};
}

}  // namespace rf::reflect
