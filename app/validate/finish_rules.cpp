// The finish road: the sections it builds from its template, the walls they carry, the end piece
// that stops a row that broke every wall, and the wall-health list it reads.
#include <charconv>
#include <set>

#include "app/validate/rule_helpers.h"
#include "framework/dp_manager.h"
#include "level_end/fin_wall.h"
#include "level_end/level_end.h"
#include "platform/overlay/ui_image.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"

namespace rowfire::validate {
namespace {

void Wall(const FinWall& w, Findings& out) {
  if (w.WallRenderers.size() < 2)
    out.push_back({"WallRenderers", "WallRenderers holds " +
                                        Plural(w.WallRenderers.size(), "renderer", "renderers") +
                                        "; a wall deforms at least two, and entry 1 falls when "
                                        "it collapses"});
  NeedEntries(w.WallRenderers, "WallRenderers", "a wall deforms every entry", out);
  NeedRef(w.Wall, "Wall", "it shakes when a gun runs into the wall", out);
  NeedTaggedTrigger(*w.GetNode(), "FinWall", "guns find walls by that contact", out);
}

// The road section a finish road builds: the surface first, then the group of walls.
void Section(const LevelEnd& end, Findings& out) {
  if (!end.FinRoadTemplate) {
    out.push_back({"FinRoadTemplate", "FinRoadTemplate names no road section"});
    return;
  }
  const rf::Node& section = end.FinRoadTemplate->Root();
  const std::string where = "road section " + end.FinRoadTemplate.path;
  if (section.ChildCount() < 2 || !section.Child(0)->GetComponent<rf::MeshRenderer>()) {
    out.push_back({"FinRoadTemplate", where + " needs the road surface (a renderer) as child 0 "
                                              "and the wall group as child 1"});
    return;
  }
  if (!section.Child(1)->GetComponentInChildren<FinWall>(true))
    out.push_back({"FinRoadTemplate", where + " has no walls in its group"});
}

// A wall of a road section shows its health, frees its money and may wear armour.
Findings SectionWall(const FinWall& w, bool armor) {
  Findings out;
  NeedRef(w.WallHealthText, "WallHealthText", "a road section's wall shows its health", out);
  NeedRef(w.WallMoney, "WallMoney", "a road section's wall frees money when it collapses", out);
  if (w.WallMoney && w.WallMoney->Tag() != "FinMoney")
    out.push_back({"WallMoney", "the money is tagged \"" + w.WallMoney->Tag() +
                                    "\", not \"FinMoney\", so no gun picks it up"});
  if (armor) NeedRef(w.Armor, "Armor", "the finish road may armour its walls (WallArmor)", out);
  return out;
}

void Road(const LevelEnd& end, Findings& out) {
  Section(end, out);
  if (!end.EndTemplate)
    out.push_back({"EndTemplate", "EndTemplate names no end piece"});
  else if (!end.EndTemplate->Root().GetComponentInChildren<FinWall>(true))
    out.push_back({"EndTemplate", "the end piece " + end.EndTemplate.path +
                                      " has no wall to stop a row that broke every wall"});
  NeedRef(end.HighScoreFlag, "HighScoreFlag", "the record shows there", out);
  if (end.HighScoreFlag && end.HighScoreFlag->ActiveSelf())
    out.push_back({"HighScoreFlag",
                   "HighScoreFlag must start inactive; it shows once there is "
                   "a record"});
}

void WallHealths(const DPManager& dp, Findings& out) {
  const std::string& list = dp.LevelEndWallHealths;
  size_t start = 0, index = 0;
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    const std::string entry = list.substr(start, comma - start);
    int value = 0;
    const auto [end, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
    if (!entry.empty() && (ec != std::errc() || end != entry.data() + entry.size()))
      out.push_back({"LevelEndWallHealths", "entry " + std::to_string(index) + " (\"" + entry +
                                                "\") of LevelEndWallHealths is not a whole "
                                                "number"});
    start = comma + 1;
    ++index;
  }
}

}  // namespace

void AddFinishRules(ComponentRules& rules) {
  rules.On<FinWall>(&Wall);
  rules.On<LevelEnd>(&Road);
  rules.On<DPManager>(&WallHealths);
}

// The walls of a road section are reported in the section's own file, once, for the first finish
// road that builds it; a section given inline is reported at the road that holds it.
void CheckFinishRoads(const DataSet& data, Report& report) {
  std::set<std::string> checked;
  for (const auto& file : data.files) {
    std::vector<LevelEnd*> ends;
    file->Root().GetComponentsInChildren(ends, true);
    for (const LevelEnd* end : ends) {
      if (!end->FinRoadTemplate || !checked.insert(end->FinRoadTemplate.path).second) continue;
      const DataFile* section = data.Find(end->FinRoadTemplate.path);
      const bool own_file = section && &section->Root() == &end->FinRoadTemplate->Root();
      std::vector<FinWall*> walls;
      end->FinRoadTemplate->Root().GetComponentsInChildren(walls, true);
      for (const FinWall* w : walls)
        for (const Finding& f : SectionWall(*w, end->WallArmor)) {
          if (own_file)
            report.At(*section, *w, f);
          else
            report.At(*file, *end,
                      {"FinRoadTemplate", "wall \"" + w->GetNode()->Name() + "\": " + f.reason});
        }
    }
  }
}

}  // namespace rowfire::validate
