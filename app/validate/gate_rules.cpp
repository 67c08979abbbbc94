// Stat gates: the nodes, labels and materials each kind of gate shows, and its neighbours.
#include <algorithm>

#include "app/validate/rule_helpers.h"
#include "platform/overlay/ui_image.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"
#include "track/gate_behaviour.h"

namespace rowfire::validate {
namespace {

using G = GateBehaviour;

// The first group is needed by every gate; the kind and the two flags then add their own parts,
// and they combine freely.
void Parts(const G& g, Findings& out) {
  const std::string every = "every gate uses it";
  NeedRef(g.GateHolder, "GateHolder", "every gate hides it at set-up", out);
  NeedRef(g.Gate, "Gate", "every gate shows it at set-up", out);
  NeedRef(g.GateObject, "GateObject", "its renderer shows the gate's material", out);
  // Guarded so that an unset GateObject is left to the NeedRef above and not dereferenced.
  if (g.GateObject && !g.GateObject->GetComponent<rf::MeshRenderer>())
    out.push_back({"GateObject", "GateObject has no renderer to show the gate's material"});
  NeedRef(g.GateCanvas, "GateCanvas", every, out);
  NeedRef(g.GateBG, "GateBG", "its colour follows the value's sign", out);
  NeedRef(g.GateTitleText, "GateTitleText", "it shows the caption", out);
  NeedRef(g.GateValueText, "GateValueText", "it shows the value", out);
  const bool merge = g._gateType == G::GateTypes::Merge;
  if (merge) NeedRef(g.mergeBG, "mergeBG", "a Merge gate shows it", out);
  // Merge and limited gates share this object, so a gate that is both is checked once.
  if (merge || g.isLimitedGate)
    NeedRef(g.LimitedObject, "LimitedObject", "a Merge or limited gate uses it", out);
  if (g.isLimitedGate) {
    NeedRef(g.LimitHolder, "LimitHolder", "a limited gate shows its step there", out);
    NeedRef(g.LimitText, "LimitText", "a limited gate shows its step there", out);
  }
  if (g.isLockedGate) {
    NeedRef(g.LockedGateCanvas, "LockedGateCanvas", "a locked gate shows it", out);
    NeedRef(g.LockedGateSlider, "LockedGateSlider", "a locked gate shows the lock left", out);
    NeedRef(g.LockedGateMaterial, "LockedGateMaterial", "a locked gate shows it", out);
    // Asked for in addition to LockedGateMaterial, not in its place.
    if (g.isLimitedGate)
      NeedRef(g.LockedLimitedGateMaterial, "LockedLimitedGateMaterial",
              "a locked limited gate shows it", out);
  }
}

// Index 0 is for a negative value, 1 for zero or more, 2 for Merge. A stat gate's value can
// change sign under fire, so it needs both of the first two.
template <class T>
void Indexed(const std::vector<T>& list, const std::string& field, size_t first, size_t last,
             const std::string& kind, Findings& out) {
  // One finding covers a short list, naming the highest entry used: a stat gate with one material
  // is told that it uses entry 1.
  if (list.size() <= last)
    out.push_back({field, field + " holds " + Plural(list.size(), "entry", "entries") + "; " +
                              kind + " uses entry " + std::to_string(last)});
  // Stops at the list's end, since the length was reported above, but still tests the entries that
  // exist. Element types that have no "!" operator get the length check only.
  for (size_t i = first; i <= last && i < list.size(); ++i)
    if constexpr (requires { !list[i]; })
      if (!list[i])
        out.push_back({field + "/" + std::to_string(i), field + " entry " + std::to_string(i) +
                                                            " names no material, and " + kind +
                                                            " uses it"});
}

void Materials(const G& g, Findings& out) {
  const bool merge = g._gateType == G::GateTypes::Merge;
  // A Merge gate checks entry 2 alone, so its list must hold three entries though the first two
  // may be unset; a stat gate checks 0 and 1.
  const size_t first = merge ? 2 : 0, last = merge ? 2 : 1;
  const std::string kind = merge ? "a Merge gate" : "a stat gate (whose value may change sign)";
  Indexed(g.GateMaterials, "GateMaterials", first, last, kind, out);
  Indexed(g.GateColors, "GateColors", first, last, kind, out);
  if (!g.isLimitedGate) return;
  // Only the entry for the step's present sign is needed: a LimitValue of -5 picks entry 0, while
  // 0 or 5 picks entry 1. The list must still reach that index, so a step of 5 needs two entries
  // even if the first is unset.
  const size_t step = g.LimitValue >= 0.0f ? 1 : 0;
  Indexed(g.LimitedMaterials, "LimitedMaterials", step, step,
          step ? "a limited gate with a step of 0 or more" : "a limited gate with a negative step",
          out);
}

// Passing a gate closes its neighbours: each entry is another gate, and a neighbour that does
// not list this gate back stays open when it is the one passed.
void Neighbours(const G& g, Findings& out) {
  for (size_t i = 0; i < g.NeighbourGates.size(); ++i) {
    const std::string field = "NeighbourGates/" + std::to_string(i);
    const G* other = g.NeighbourGates[i].Get();
    // An unset entry must be skipped after it is reported, because the checks below read the other
    // gate's list.
    if (!other) {
      out.push_back({field, "NeighbourGates entry " + std::to_string(i) + " names no gate"});
      continue;
    }
    // Needs its own test: a gate listing itself would pass the check below, as its own list does
    // name it.
    if (other == &g) {
      out.push_back({field, "NeighbourGates entry " + std::to_string(i) + " is the gate itself"});
      continue;
    }
    const auto& back = other->NeighbourGates;
    // Each gate looks only at its own list, so a one-sided link is reported once, at the gate that
    // has the entry. If A lists B and B lists nothing, the finding lands on A's entry and B gets
    // none.
    if (std::none_of(back.begin(), back.end(), [&](const auto& r) { return r.Get() == &g; }))
      out.push_back({field, "NeighbourGates lists \"" + other->GetNode()->Name() +
                                "\", which does not list this gate back: passing it leaves "
                                "this one open"});
  }
}

// Looks at the node that carries the component, not at GateHolder or another referenced part.
void Contacts(const G& g, Findings& out) {
  NeedTaggedTrigger(*g.GetNode(), "Gate", "the row passes gates by that contact", out);
}

// All four groups run whatever the earlier ones found, so one pass reports everything wrong with a
// gate. Each group must therefore cope with references that Parts has already found unset.
void Gate(const G& g, Findings& out) {
  Parts(g, out);
  Materials(g, out);
  Neighbours(g, out);
  Contacts(g, out);
}

}  // namespace

// Each call appends the rule again, so it should be made once per ComponentRules; a second call
// would repeat every gate finding.
void AddGateRules(ComponentRules& rules) {
  rules.On<G>(&Gate);
}

}  // namespace rowfire::validate
