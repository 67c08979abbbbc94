#pragma once
// The rules `rowfire validate` holds the scene data to, beyond what the loader itself refuses:
// what a component needs of its fields and of the nodes it names (component rules), what a level
// or a scene needs as a whole (file rules), and what holds across files (the level order).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/validate/data_file.h"

namespace rowfire::validate {

// One problem of a component: the field (a JSON pointer below the component, "" for the
// component itself) and what is wrong.
struct Finding {
  std::string field;
  std::string reason;
  bool operator==(const Finding&) const = default;
};
using Findings = std::vector<Finding>;

// A rule for one component type; it sees the component and the prototype tree around it.
using ComponentRule = std::function<void(const rf::Component&, Findings&)>;

// Rules per component type, added by the areas below.
class ComponentRules {
 public:
  template <class T>
  void On(void (*rule)(const T&, Findings&)) {
    rules_.push_back([rule](const rf::Component& c, Findings& out) {
      if (const auto* t = dynamic_cast<const T*>(&c)) rule(*t, out);
    });
  }
  Findings Check(const rf::Component& component) const;

 private:
  std::vector<ComponentRule> rules_;
};

// The loaded files of the data folder, for rules that look at one file or across files.
struct DataSet {
  std::vector<std::unique_ptr<DataFile>> files;
  const DataFile* Find(const std::string& path) const;
};

// Problems of a whole file or across files, reported at a component, a node or a pointer.
class Report {
 public:
  explicit Report(std::vector<Issue>& issues) : issues_(issues) {}
  void At(const DataFile& file, const rf::Component& component, const Finding& finding);
  void At(const DataFile& file, const std::string& pointer, const std::string& reason);
  // A file the data set does not hold (the scene list, pictures).
  void At(const std::string& path, const std::string& pointer, const std::string& reason);

 private:
  std::vector<Issue>& issues_;
};

// The areas. Component rules are registered once; file rules run on every loaded file.
void AddGateRules(ComponentRules& rules);
void AddTrackObjectRules(ComponentRules& rules);
void AddWeaponRules(ComponentRules& rules);
void AddFinishRules(ComponentRules& rules);
void AddEconomyRules(ComponentRules& rules);
void AddSceneRules(ComponentRules& rules);
void AddFeedbackRules(ComponentRules& rules);

void CheckTrackFile(const DataFile& file, Report& report);       // levels: crates, waiting guns
void CheckUpgradeButtons(const DataFile& file, Report& report);  // scenes: buttons name upgrades
void CheckSceneFile(const DataFile& file, Report& report);       // scenes: managers in place
void CheckLevelOrder(const DataSet& data, Report& report);       // scenes: order, finish roads
void CheckFinishRoads(const DataSet& data, Report& report);      // road sections' walls
void CheckPlacement(const DataSet& data, Report& report);        // levels: where, how much
void CheckScenes(const DataSet& data, Report& report);           // scenes: list, settings, flow
void CheckTextures(Report& report);                              // every picture decodes
void CheckColliderLayers(const DataSet& data, std::vector<Issue>& issues);  // layer names

// Text helpers for reasons.
std::string Describe(const rf::Component& component);  // GateBehaviour on "Left"
std::string Plural(size_t n, const std::string& one, const std::string& many);

}  // namespace rowfire::validate
