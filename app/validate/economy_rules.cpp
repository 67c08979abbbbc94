// Upgrades and stats: the four upgrade IDs the stats and the income read, once each; the rows of
// an upgrade panel; the buttons that buy by ID; the weapon lists read at "WeaponLevel".
#include <algorithm>

#include "app/validate/rule_helpers.h"
#include "economy/ex_incremental_manager.h"
#include "economy/incremental.h"
#include "economy/player_stat_manager.h"
#include "platform/overlay/ui_button.h"
#include "platform/overlay/ui_image.h"
#include "platform/render/text_label.h"

namespace rowfire::validate {
namespace {

using IM = EX_IncrementalManager;

std::string Entry(size_t i) {
  return "IncrementalList/" + std::to_string(i);
}

void Ids(const IM& m, Findings& out) {
  for (const char* id : {kDamageId, kFireRateId, kRangeId, kIncomeId})
    if (!m.FindIncremental(id))
      out.push_back({"IncrementalList", std::string("IncrementalList has no \"") + id +
                                            "\" entry, which the stats and the income read"});
  for (size_t i = 0; i < m.IncrementalList.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (m.IncrementalList[i].ID == m.IncrementalList[j].ID) {
        out.push_back({Entry(i) + "/ID", "upgrade ID \"" + m.IncrementalList[i].ID +
                                             "\" is already entry " + std::to_string(j) +
                                             "; every lookup finds only the first"});
        break;
      }
}

// The "Damage" bar: a purchase fills the segment at evolveLevel and a full bar evolves the gun.
void DamageBar(const IM& m, Findings& out) {
  for (size_t i = 0; i < m.IncrementalList.size(); ++i) {
    const Incremental& inc = m.IncrementalList[i];
    if (inc.ID != kDamageId) continue;
    const rf::Node* bar = inc.fillBar.Get();
    if (!bar || bar->ChildCount() == 0) {
      out.push_back({Entry(i) + "/fillBar",
                     "the \"Damage\" upgrade needs a fillBar with at least one segment"});
      continue;
    }
    for (const auto& segment : bar->Children())
      if (!segment->ChildCount() || !segment->Child(0)->GetComponent<rf::UiImage>())
        out.push_back({Entry(i) + "/fillBar",
                       "bar segment \"" + segment->Name() + "\" has no image as its first child"});
  }
}

// A manager with a panel shows every row; one without (a tuning template) shows none.
void Rows(const IM& m, Findings& out) {
  for (size_t i = 0; i < m.IncrementalList.size(); ++i) {
    const Incremental& inc = m.IncrementalList[i];
    const std::string row = "the \"" + inc.ID + "\" row shows it";
    NeedRef(inc.EnabledBtn, Entry(i) + "/EnabledBtn", row, out);
    if (inc.EnabledBtn && !inc.EnabledBtn->Parent())
      out.push_back({Entry(i) + "/EnabledBtn", "EnabledBtn has no parent row to bounce"});
    NeedRef(inc.DisableBtn, Entry(i) + "/DisableBtn", row, out);
    NeedRef(inc.RwBtn, Entry(i) + "/RwBtn", row, out);
    NeedRef(inc.LevelText, Entry(i) + "/LevelText", row, out);
    NeedRef(inc.CostText, Entry(i) + "/CostText", row, out);
  }
}

void Upgrades(const IM& m, Findings& out) {
  Ids(m, out);
  if (!m.IncrementalButtons) return;
  DamageBar(m, out);
  Rows(m, out);
}

// Each weapon list is read at the stored "WeaponLevel" (0 when absent): they hold an entry there,
// and the same number of entries, so that any level one of them serves the others serve too.
void WeaponLists(const PlayerStatManager& s, Findings& out) {
  const std::pair<const char*, size_t> lists[] = {
      {"Weapon_FireRateStats", s.Weapon_FireRateStats.size()},
      {"Weapon_RangeStats", s.Weapon_RangeStats.size()},
      {"Weapon_DamageStats", s.Weapon_DamageStats.size()},
  };
  const size_t longest = std::max({lists[0].second, lists[1].second, lists[2].second});
  for (const auto& [name, size] : lists)
    if (size == 0)
      out.push_back({name, std::string(name) + " is empty; the stats read its entry 0"});
    else if (size < longest)
      out.push_back({name, std::string(name) + " holds " + Plural(size, "entry", "entries") +
                               " where another weapon list holds " + std::to_string(longest) +
                               "; a \"WeaponLevel\" of " + std::to_string(size) +
                               " finds no entry here"});
}

}  // namespace

void AddEconomyRules(ComponentRules& rules) {
  rules.On<IM>(&Upgrades);
  rules.On<PlayerStatManager>(&WeaponLists);
}

// A buy or reward button names its upgrade by ID; the scene's manager must hold that entry.
void CheckUpgradeButtons(const DataFile& file, Report& report) {
  std::vector<IM*> managers;
  std::vector<rf::UiButton*> buttons;
  file.Root().GetComponentsInChildren(managers, true);
  file.Root().GetComponentsInChildren(buttons, true);
  for (const rf::UiButton* button : buttons)
    for (size_t i = 0; i < button->onClick.calls.size(); ++i) {
      const rf::BoundCall& call = button->onClick.calls[i];
      if (!call.name.starts_with("EX_IncrementalManager.BuyIncremental") || call.args.empty())
        continue;
      const std::string& id = call.args[0];
      const bool found = std::any_of(managers.begin(), managers.end(),
                                     [&](const IM* m) { return m->FindIncremental(id); });
      if (!found)
        report.At(
            file, *button,
            {"onClick/" + std::to_string(i), "buys the upgrade \"" + id +
                                                 "\", and the scene's upgrade list has no such "
                                                 "entry"});
    }
}

}  // namespace rowfire::validate
