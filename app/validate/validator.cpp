/*
 * Loads the scene, template and level JSON files into one DataSet and gathers what is wrong with
 * them as issues in a Summary. Each loaded file has its components checked first, then gets the
 * checks of its kind; rules that compare files run last, over the whole set. A finding becomes an
 * issue through Report, which adds the file, the JSON pointer and the node names. Findings that a
 * placed template also has by itself are subtracted from the file that places it.
 */
#include "app/validate/validator.h"

#include <algorithm>
#include <filesystem>

#include "app/validate/checks.h"
#include "platform/core/resources.h"
#include "platform/host.h"
#include "platform/reflect/template_library.h"

namespace rowfire::validate {
namespace {

namespace fs = std::filesystem;

// The paths are relative to the data root and use forward slashes on every platform; Load relies
// on that form when it compares with "scenes/index.json".
std::vector<std::string> DataFiles(const std::string& folder) {
  std::vector<std::string> out;
  const fs::path root = rf::resources::DataRoot();
  std::error_code ec;
  // A missing folder sets ec and gives an empty list. Each entry has its own file_ec, so one
  // unreadable entry does not end the walk, while an error in advancing does.
  for (fs::recursive_directory_iterator it(root / folder, ec), end; !ec && it != end;
       it.increment(ec))
    // The error-code forms: a link loop or a dangling link is skipped, never thrown; FIFOs
    // and devices are not regular files and are never opened.
    if (std::error_code file_ec; it->is_regular_file(file_ec) && it->path().extension() == ".json")
      out.push_back(it->path().lexically_relative(root).generic_string());
  // Directory order is unspecified; sorting keeps the order of the issues the same from run to
  // run.
  std::sort(out.begin(), out.end());
  return out;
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
    // The text is thrown away: reading it only proves that the path resolves to a readable file.
    // The contents are parsed when Load reaches the scenes folder.
    if (!rf::resources::ReadText(json[i].get<std::string>(), text, error))
      issues.push_back({file, pointer, json[i].get<std::string>() + ": " + error});
  }
}

// The node names a problem's pointer passes through, for a pointer of child indexes.
std::string NodeNamesOf(const DataFile& file, const std::string& pointer) {
  const std::string names = file.NodeNamesAt(pointer);
  return names.empty() ? "" : " [at \"" + names + "\"]";
}

ComponentRules AllRules() {
  ComponentRules rules;
  AddGateRules(rules);
  AddTrackObjectRules(rules);
  AddWeaponRules(rules);
  AddFinishRules(rules);
  AddEconomyRules(rules);
  AddSceneRules(rules);
  AddFeedbackRules(rules);
  return rules;
}

// The same component in the placed template's own tree, where its own problems were reported.
const rf::Component* Counterpart(rf::Host& host, const Placement& placement,
                                 const rf::Component& component) {
  // Problems met while fetching the template are dropped here, because ValidateData loads the
  // templates folder on its own and reports them there.
  std::vector<Issue> ignored;
  auto tmpl = host.Templates().Get(placement.template_path, ignored);
  const rf::Node* node =
      tmpl ? tmpl->Root().Find(PathBelow(*placement.root, *component.GetNode())) : nullptr;
  if (!node) return nullptr;
  // A node may carry several components of one type, so the match is by type and position among
  // equals. For a node with A, B, A, the second A has ordinal 1.
  size_t ordinal = 0;
  for (const auto& c : component.GetNode()->Components()) {
    if (c.get() == &component) break;
    if (c->TypeName() == component.TypeName()) ++ordinal;
  }
  // The countdown runs only on a type match. With ordinal 1, the first A lowers it to 0, B leaves
  // it alone and the second A is returned.
  for (const auto& c : node->Components())
    if (c->TypeName() == component.TypeName() && ordinal-- == 0) return c.get();
  // Null means that the template has no such component; the caller then keeps all its findings.
  return nullptr;
}

// A placed template's problems are reported in its own file; the placing file gets only the
// ones its overrides (or its surroundings) bring.
void CheckComponents(rf::Host& host, const ComponentRules& rules, const DataFile& file,
                     Report& report) {
  std::vector<rf::Component*> components;
  file.Root().GetComponentsInChildren(components, /*include_inactive=*/true);
  for (const rf::Component* c : components) {
    Findings findings = rules.Check(*c);
    // Leaves early so that the template is looked up only for components with something to report.
    if (findings.empty()) continue;
    if (const Placement* placement = file.PlacementOf(*c->GetNode()))
      if (const rf::Component* proto = Counterpart(host, *placement, *c)) {
        // The same rules run on the template's own component, and a finding present in both is
        // removed. A rule must therefore give equal findings for equal data.
        const Findings known = rules.Check(*proto);
        std::erase_if(findings, [&](const Finding& f) {
          return std::find(known.begin(), known.end(), f) != known.end();
        });
      }
    for (const Finding& f : findings) report.At(file, *c, f);
  }
}

void Load(FileKind kind, const std::string& folder, rf::Host& host, DataSet& data,
          Summary& summary) {
  for (const std::string& path : DataFiles(folder)) {
    if (path == "scenes/index.json") continue;
    // Counted before loading, so a file that fails to load is still in the total.
    ++summary.files;
    if (auto file = DataFile::Load(kind, path, host, summary.issues))
      data.files.push_back(std::move(file));
  }
}

}  // namespace

Summary ValidateData(rf::Host& host) {
  Summary summary;
  CheckSceneIndex(summary.issues);
  DataSet data;
  Load(FileKind::kScene, "scenes", host, data, summary);
  Load(FileKind::kTemplate, "templates", host, data, summary);
  Load(FileKind::kLevel, "levels", host, data, summary);
  Report report(summary.issues);
  const ComponentRules rules = AllRules();
  for (const auto& file : data.files) {
    CheckComponents(host, rules, *file, report);
    if (file->Kind() == FileKind::kLevel) CheckTrackFile(*file, report);
    if (file->Kind() != FileKind::kScene) continue;
    CheckUpgradeButtons(*file, report);
    CheckSceneFile(*file, report);
  }
  // These checks look across files, so they must wait until all three folders are loaded.
  CheckLevelOrder(data, report);
  CheckFinishRoads(data, report);
  CheckPlacement(data, report);
  CheckScenes(data, report);
  CheckTextures(report);
  CheckColliderLayers(data, summary.issues);
  return summary;
}

// --- shared pieces of checks.h

Findings ComponentRules::Check(const rf::Component& component) const {
  // Each rule is handed the component whatever its type, so a rule has to ignore the types it is
  // not for.
  Findings out;
  for (const auto& rule : rules_) rule(component, out);
  return out;
}

// The path must match exactly. Null also covers a file that exists but failed to load; the result
// belongs to the set.
const DataFile* DataSet::Find(const std::string& path) const {
  for (const auto& f : files)
    if (f->Path() == path) return f.get();
  return nullptr;
}

void Report::At(const DataFile& file, const rf::Component& component, const Finding& finding) {
  const std::string pointer = file.PointerOf(component, finding.field);
  std::string reason = Describe(component) + ": " + finding.reason;
  if (const Placement* p = file.PlacementOf(*component.GetNode())) {
    // PathBelow gives "." for the placement root itself, and then only the template path is named;
    // a deeper node is named as well.
    const std::string below = PathBelow(*p->root, *component.GetNode());
    reason += " (placed from " + p->template_path +
              (below == "." ? std::string() : ", node \"" + below + "\"") + ")";
  }
  issues_.push_back({file.Path(), pointer, reason + NodeNamesOf(file, pointer)});
}

void Report::At(const DataFile& file, const std::string& pointer, const std::string& reason) {
  issues_.push_back({file.Path(), pointer, reason + NodeNamesOf(file, pointer)});
}

// Without a DataFile there is no node tree to look names up in, so the reason is stored as given.
void Report::At(const std::string& path, const std::string& pointer, const std::string& reason) {
  issues_.push_back({path, pointer, reason});
}

std::string Describe(const rf::Component& component) {
  return component.TypeName() + " on \"" + component.GetNode()->Name() + "\"";
}

std::string Plural(size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace rowfire::validate
