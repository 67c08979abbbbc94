#pragma once
// One data file as `rowfire validate` sees it: its JSON, the node tree the loader builds from it,
// and where in the JSON each node of that tree comes from, so that a problem found on a node or
// a component is reported at the JSON path where the file can be fixed.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/codec.h"
#include "platform/reflect/template.h"

namespace rf {
class Host;
}

namespace rowfire::validate {

using rf::reflect::Issue;
using rf::reflect::Json;

enum class FileKind { kScene, kTemplate, kLevel };

// A node that comes from a template placed by the file: reported at the placing node's overrides.
struct Placement {
  std::string pointer;  // of the placing node in the file
  std::string template_path;
  const rf::Node* root = nullptr;  // the placed copy's root in the built tree
};

class DataFile {
 public:
  // Reads `path` as the game would; null, with the problems added to `issues`, when it does not
  // load cleanly (later checks would only repeat the same fault).
  static std::unique_ptr<DataFile> Load(FileKind kind, const std::string& path, rf::Host& host,
                                        std::vector<Issue>& issues);

  const std::string& Path() const { return path_; }
  FileKind Kind() const { return kind_; }
  const Json& Data() const { return json_; }
  // The scene's unnamed top (its roots are the children), the level's track or the template.
  const rf::Node& Root() const { return *root_; }

  // Where `field` of `component` is set, or would be: "/nodes/3/components/1/bulletColors", or
  // for a placed template "/nodes/3/overrides/Gate~1Panel:GateBehaviour/GateMaterials".
  std::string PointerOf(const rf::Component& component, std::string_view field = {}) const;
  // The node's own JSON object, or the placing node's.
  std::string PointerOf(const rf::Node& node) const;
  // Null for nodes the file writes out itself.
  const Placement* PlacementOf(const rf::Node& node) const;
  // The names of the nodes a pointer passes through ("Track_1/Gates/Row3/Left"), so that
  // "/LevelTemplate/children/2/children/0" says which node it is; "" when it passes none.
  std::string NodeNamesAt(std::string_view pointer) const;

 private:
  bool LoadLevel(rf::Host& host, std::vector<Issue>& issues);
  void Map(const Json& j, const rf::Node& node, const std::string& pointer);
  void MapPlaced(const rf::Node& node, const Placement& placement);

  FileKind kind_ = FileKind::kTemplate;
  std::string path_;
  Json json_;
  std::unique_ptr<rf::Node> owned_;           // scenes
  std::shared_ptr<const rf::Template> kept_;  // templates and level tracks
  const rf::Node* root_ = nullptr;
  std::map<const rf::Node*, std::string> own_;
  std::map<const rf::Node*, Placement> placed_;
};

// The path of `node` below `root` ("." for the root itself), as override keys name it.
std::string PathBelow(const rf::Node& root, const rf::Node& node);
// One reference token of a JSON pointer: "~" and "/" escaped.
std::string PointerToken(std::string_view text);

}  // namespace rowfire::validate
