// Collision layers: each scene's settings.physicsLayers must read cleanly, and every collider
// names a layer that some scene declares (a template may be placed in any scene).
#include <set>

#include "app/validate/rule_helpers.h"
#include "platform/physics/collision_layers.h"

namespace rowfire::validate {
namespace {

// The layer names the scene declares; its problems are reported at their JSON paths.
void ReadSceneLayers(const DataFile& scene, std::vector<Issue>& issues,
                     std::set<std::string>& names) {
  const Json& json = scene.Data();
  const auto settings = json.find("settings");
  if (settings == json.end() || !settings->is_object()) return;
  const auto layers = settings->find("physicsLayers");
  if (layers == settings->end()) return;
  rf::reflect::ReadContext ctx(scene.Path(), issues, nullptr);
  rf::reflect::ReadContext::Scope at_settings(ctx, "settings");
  rf::reflect::ReadContext::Scope at_layers(ctx, "physicsLayers");
  rf::physics::CollisionLayers table;
  rf::physics::ReadCollisionLayers(*layers, ctx, table);
  names.insert(table.Names().begin(), table.Names().end());
}

std::string Listed(const std::set<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

void CheckColliderLayers(const DataSet& data, std::vector<Issue>& issues) {
  std::set<std::string> names{"Default"};
  for (const auto& file : data.files)
    if (file->Kind() == FileKind::kScene) ReadSceneLayers(*file, issues, names);
  Report report(issues);
  for (const auto& file : data.files) {
    std::vector<rf::Collider*> colliders;
    file->Root().GetComponentsInChildren(colliders, /*include_inactive=*/true);
    for (const rf::Collider* c : colliders) {
      // A placed template's colliders are reported in the template's own file.
      if (c->layer.empty() || names.count(c->layer) || file->PlacementOf(*c->GetNode())) continue;
      report.At(*file, *c,
                {"layer", "unknown layer \"" + c->layer +
                              "\": the scenes' settings.physicsLayers name " + Listed(names)});
    }
  }
}

}  // namespace rowfire::validate
