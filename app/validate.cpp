// rowfire validate: reads every data file the way the game would and reports every problem.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/commands.h"
#include "framework/game_host.h"
#include "framework/level.h"
#include "platform/core/resources.h"
#include "platform/host.h"
#include "platform/reflect/template_library.h"
#include "track/track_checks.h"

namespace rowfire::app {
namespace {

namespace fs = std::filesystem;
using rf::reflect::Issue;
using rf::reflect::Json;

std::vector<std::string> DataFiles(const std::string& folder) {
  std::vector<std::string> out;
  const fs::path root = rf::resources::DataRoot();
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root / folder, ec), end; !ec && it != end;
       it.increment(ec))
    // The error-code forms: a link loop or a dangling link is skipped, never thrown; FIFOs
    // and devices are not regular files and are never opened.
    if (std::error_code file_ec; it->is_regular_file(file_ec) && it->path().extension() == ".json")
      out.push_back(it->path().lexically_relative(root).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

// Door sets and crates that miss a reference they cannot work without, reported at the JSON path
// of their component. `j` is the data the node was read from; a placed template is checked in its
// own file, so here only what its overrides take away is reported (at the overrides).
void CheckTrackObjects(rf::Host& host, const std::string& file, const rf::Node& node, const Json& j,
                       const std::string& path, std::vector<Issue>& issues) {
  if (!j.is_object()) return;
  if (j.contains("template")) {
    const Json& source = j["template"];
    std::vector<Issue> ignored;
    auto placed =
        source.is_string() ? host.Templates().Get(source.get<std::string>(), ignored) : nullptr;
    if (!placed) return;
    std::vector<rf::Component*> here, there;
    node.GetComponentsInChildren(here, true);
    placed->Root().GetComponentsInChildren(there, true);
    if (here.size() != there.size()) return;
    for (size_t i = 0; i < here.size(); ++i) {
      const auto before = MissingTrackReferences(*there[i]);
      for (const std::string& name : MissingTrackReferences(*here[i]))
        if (std::find(before.begin(), before.end(), name) == before.end())
          issues.push_back(
              {file, path + "/overrides",
               here[i]->TypeName() + " on \"" + here[i]->GetNode()->Name() + "\" needs " + name});
    }
    return;
  }
  const Json* components = j.contains("components") ? &j["components"] : nullptr;
  if (components && components->is_array() && components->size() == node.Components().size())
    for (size_t i = 0; i < node.Components().size(); ++i) {
      const rf::Component& c = *node.Components()[i];
      for (const std::string& name : MissingTrackReferences(c))
        issues.push_back({file, path + "/components/" + std::to_string(i) + "/" + name,
                          c.TypeName() + " needs " + name});
    }
  const Json* children = j.contains("children") ? &j["children"] : nullptr;
  if (!children || !children->is_array() || children->size() != node.ChildCount()) return;
  for (size_t i = 0; i < node.ChildCount(); ++i)
    CheckTrackObjects(host, file, *node.Child(i), (*children)[i],
                      path + "/children/" + std::to_string(i), issues);
}

void CheckScene(const std::string& file, rf::Host& host, std::vector<Issue>& issues) {
  Json json;
  if (!rf::reflect::ParseFile(file, json, issues)) return;
  if (!json.is_object()) return issues.push_back({file, "", "a scene is a JSON object"});
  const Json nodes = json.value("nodes", Json::array());
  Json top = {{"name", "<scene>"}, {"children", nodes}};
  rf::reflect::ReadContext ctx(file, issues, &host.Templates());
  std::unique_ptr<rf::Node> tree = host.Templates().BuildTree(top, ctx);
  if (!tree || !nodes.is_array() || nodes.size() != tree->ChildCount()) return;
  for (size_t i = 0; i < nodes.size(); ++i)
    CheckTrackObjects(host, file, *tree->Child(i), nodes[i], "/nodes/" + std::to_string(i), issues);
}

void CheckTemplate(const std::string& file, rf::Host& host, std::vector<Issue>& issues) {
  auto tmpl = host.Templates().Get(file, issues);
  Json json;
  std::vector<Issue> ignored;  // a parse error is already reported by the load
  if (!tmpl || !rf::reflect::ParseFile(file, json, ignored)) return;
  CheckTrackObjects(host, file, tmpl->Root(), json, "", issues);
}

void CheckLevel(const std::string& file, rf::Host& host, std::vector<Issue>& issues) {
  Json json;
  if (!rf::reflect::ParseFile(file, json, issues)) return;
  EX_Level level;
  rf::reflect::ReadContext ctx(file, issues, &host.Templates());
  rf::reflect::Codec<EX_Level>::Read(level, json, ctx);
  if (!level.LevelTemplate && ctx.IssueCount() == 0)
    issues.push_back({file, "/LevelTemplate", "a level needs a track template"});
  if (level.LevelTemplate && json.is_object() && json.contains("LevelTemplate"))
    CheckTrackObjects(host, file, level.LevelTemplate->Root(), json["LevelTemplate"],
                      "/LevelTemplate", issues);
}

// The scene list: every entry a data path of a scene file that exists.
void CheckSceneIndex(std::vector<Issue>& issues) {
  const std::string file = "scenes/index.json";
  Json json;
  if (!rf::reflect::ParseFile(file, json, issues)) return;
  if (!json.is_array() || json.empty())
    return issues.push_back({file, "", "expected a list of scene files"});
  for (size_t i = 0; i < json.size(); ++i) {
    const std::string pointer = "/" + std::to_string(i);
    if (!json[i].is_string()) {
      issues.push_back({file, pointer, "expected a scene file path"});
      continue;
    }
    std::string text, error;
    if (!rf::resources::ReadText(json[i].get<std::string>(), text, error))
      issues.push_back({file, pointer, json[i].get<std::string>() + ": " + error});
  }
}

}  // namespace

int Validate(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "rowfire validate: takes no arguments\n");
    return 2;
  }
  RegisterAllTypes();
  rf::Host host;
  std::vector<Issue> issues;
  int files = 0;
  CheckSceneIndex(issues);
  for (const auto& file : DataFiles("scenes")) {
    if (file == "scenes/index.json") continue;
    CheckScene(file, host, issues);
    ++files;
  }
  for (const auto& file : DataFiles("templates")) {
    CheckTemplate(file, host, issues);
    ++files;
  }
  for (const auto& file : DataFiles("levels")) {
    CheckLevel(file, host, issues);
    ++files;
  }
  for (const Issue& issue : issues) std::printf("%s\n", issue.ToString().c_str());
  std::printf("%d files checked, %zu problems\n", files, issues.size());
  return issues.empty() ? 0 : 1;
}

}  // namespace rowfire::app
