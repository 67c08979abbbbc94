#pragma once
// The template loader: reads node trees from data files into prototypes and writes trees back out.
// Node format: {"name", "tag", "active", "position", "rotation" (Euler degrees), "scale",
// "components": [{"type": "T", <field>: value, ...}], "children": [...]}. A child may instead place
// another template: {"template": "templates/x.json", "name", transform..., "overrides":
// {"Type": {fields}, "Child/Path:Type": {fields}}}. References are paths relative to the root of
// the file's tree ("." is the root itself); in overrides they are relative to the placed
// template's root, and a leading "/" names a node of the file's tree instead ("/Row1/Right").
// JSON is only declared here, so a caller of Get compiles none of it; a file that builds trees
// from JSON values or dumps them includes platform/reflect/codec.h.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/reflect/codec_fwd.h"
#include "platform/reflect/template.h"

namespace rf::reflect {

// Loads and caches templates of one host by their data path.
class TemplateLibrary {
 public:
  // Loads (once) the template file at data path `path`; problems go to `issues`. Null on failure.
  // A failure is kept too and its problems are given again on the next Get, so a broken file
  // placed many times, or at the end of a long chain, is read once per load generation.
  std::shared_ptr<const Template> Get(const std::string& path, std::vector<Issue>& issues);
  // Starts a new load generation: every file is read again on its next Get.
  void Clear() { cache_.clear(); }

  // Builds a prototype tree from a node object; references resolved within it.
  std::unique_ptr<Node> BuildTree(const Json& node, ReadContext& ctx);
  // Reads a node and its subtree (references stay deferred in ctx).
  std::unique_ptr<Node> ReadNode(const Json& node, ReadContext& ctx);
  // A scene file's "nodes", read as the children of one unnamed root so that references between
  // them are paths from the scene's top ("Player/Weapons"); problems at "/nodes/<i>/...".
  std::unique_ptr<Node> BuildScene(const Json& scene, ReadContext& ctx);

 private:
  std::unique_ptr<Node> ReadPlacedTemplate(const Json& node, ReadContext& ctx);
  void ReadNodeProperties(Node& node, const Json& j, ReadContext& ctx);
  void ReadComponents(Node& node, const Json& list, ReadContext& ctx);
  void ApplyOverrides(Node& root, const Json& overrides, ReadContext& ctx);
  // A load's outcome. A failure caused by the cap on chain depth only holds where the chain
  // had as little room left, so with more room (placed from a shallower file) it is read again.
  struct Loaded {
    std::shared_ptr<const Template> asset;  // null: failed
    std::vector<Issue> issues;              // of a failure
    size_t room = 0;                        // of a failure: depth left when it failed
  };
  std::shared_ptr<const Template> Load(const std::string& path, std::vector<Issue>& issues);
  std::map<std::string, Loaded> cache_;
  std::vector<std::string> loading_;  // guards against templates that place themselves
  size_t cap_refusals_ = 0;           // loads refused for chain depth, ever
};

// Reads the fields of `component` from the keys of `object` other than "type".
void ReadComponentFields(Component& component, const Json& object, ReadContext& ctx);

// Writes a live or prototype tree out: nodes, transforms, components and their fields.
Json DumpNode(const Node& node, const WriteContext& w);
Json DumpNode(const Node& node);

// Parses a data file as JSON; a syntax error is reported with its byte offset. Text nested too
// deep for the recursive reads that follow is refused before it is parsed.
bool ParseFile(const std::string& data_path, Json& out, std::vector<Issue>& issues);
// The same for text from elsewhere (scripts); `file` names it in the problems.
bool ParseText(std::string_view text, const std::string& file, Json& out,
               std::vector<Issue>& issues);

}  // namespace rf::reflect
