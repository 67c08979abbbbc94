/*
 * Restores the upgrade rows from the preference store and answers lookups of a row by its ID.
 * Start loads before it touches the buttons, so they work from the loaded levels and costs. The
 * damage row also restores its evolution, on the player's first gun and on the fill bar.
 */
#include "economy/ex_incremental_manager.h"

#include <algorithm>

#include "economy/stored_progress.h"
#include "framework/dp_manager.h"
#include "framework/ex_game_manager.h"
#include "platform/core/once_log.h"
#include "platform/overlay/ui_image.h"
#include "player/player_controller.h"
#include "weapons/weapon_controller.h"

namespace rowfire {
namespace {

// The return type follows the list's constness, so both FindIncremental overloads share this. The
// pointer leads into the list and is void once the list reallocates.
template <class List>
auto FirstWithId(List& list, const std::string& ID) -> decltype(list.data()) {
  for (auto& inc : list)
    if (inc.ID == ID) return &inc;
  return nullptr;
}

}  // namespace

void EX_IncrementalManager::Start() {
  LoadIncrementals();
  SetIncrementalButtons();
  ShowIncrementalButtons();
}

EX_IncrementalManager::Incremental* EX_IncrementalManager::FindIncremental(const std::string& ID) {
  return FirstWithId(IncrementalList, ID);
}

const EX_IncrementalManager::Incremental* EX_IncrementalManager::FindIncremental(
    const std::string& ID) const {
  return FirstWithId(IncrementalList, ID);
}

const EX_IncrementalManager::Incremental* EX_IncrementalManager::FindRequired(
    const std::string& ID) const {
  // Null means missing, and the caller supplies the neutral value, as IncomeMultiplier does with
  // 1.
  if (const Incremental* inc = FindIncremental(ID)) return inc;
  missing_.Report(rf::LogLevel::Warning, ID,
                  "EX_IncrementalManager.IncrementalList has no entry with ID \"" + ID +
                      "\"; it counts as level 0");
  return nullptr;
}

void EX_IncrementalManager::LoadIncrementals() {
  WarnRepeatedIds();
  for (Incremental& inc : IncrementalList) {
    // The keys are built from the ID, so rows that repeat an ID load the same stored values.
    inc.level = ReadStoredCount(keys::IncLevel(inc.ID));
    // A row with no stored cost starts at its baseCost.
    inc.currentCost = rf::Prefs::GetFloat(keys::IncCost(inc.ID), inc.baseCost);
    if (inc.ID == kDamageId) LoadDamageEntry(inc);
  }
}

void EX_IncrementalManager::LoadDamageEntry(Incremental& inc) {
  // A full bar turns into a level at once, so between purchases at least one segment is empty.
  const int segments = SegmentCount(inc);
  // Four segments make the limit 3. Without a bar there is nothing to derive it from, so
  // kMaxStoredCount is used.
  inc.evolveLevel =
      ReadStoredCount(keys::kEvolveLevel, segments > 0 ? segments - 1 : kMaxStoredCount);
  // The starting gun takes the saved evolution, and lifts the waiting guns with it.
  if (WeaponController* gun = PlayerFirstGun()) gun->LoadEvolve(inc.level);
  // An evolveLevel of 2 colours segments 0 and 1; ColorSegment ignores indices beyond the bar,
  // which covers a row without one.
  for (int i = 0; i < inc.evolveLevel; ++i) ColorSegment(inc, i, kFilledSegment);
}

int EX_IncrementalManager::SegmentCount(const Incremental& inc) {
  const rf::Node* bar = inc.fillBar.Get();
  return bar ? static_cast<int>(bar->ChildCount()) : 0;
}

// A segment's look is the image on its first child.
void EX_IncrementalManager::ColorSegment(const Incremental& inc, int index,
                                         const rf::Color& color) {
  const rf::Node* bar = inc.fillBar.Get();
  if (!bar || index < 0 || index >= static_cast<int>(bar->ChildCount())) return;
  const rf::Node* segment = bar->Child(static_cast<size_t>(index));
  if (segment->ChildCount() == 0) return;
  if (auto* image = segment->Child(0)->GetComponent<rf::UiImage>()) image->SetColor(color);
}

// The first gun on the player's node or below it, depth first, looked up when needed.
WeaponController* EX_IncrementalManager::PlayerFirstGun() {
  auto* game = EX_GameManager::Instance();
  PlayerController* row = game ? game->player.Get() : nullptr;
  return row ? row->GetNode()->GetComponentInChildren<WeaponController>() : nullptr;
}

void EX_IncrementalManager::WarnRepeatedIds() const {
  for (size_t i = 0; i < IncrementalList.size(); ++i) {
    // Never null, as the entry itself matches. For IDs a, b, a, entry 2 finds entry 0 and is the
    // one reported.
    const Incremental* first = FindIncremental(IncrementalList[i].ID);
    if (first == &IncrementalList[i]) continue;
    rf::OnceLog::ForHost().Warning(
        rf::OnNode("EX_IncrementalManager", GetNode()->Name()) + ": IncrementalList/" +
            std::to_string(i),
        "ID \"" + IncrementalList[i].ID + "\" is already used by entry " +
            std::to_string(first - IncrementalList.data()) + ", which every lookup takes");
  }
}

// Null stands for a missing manager as well as a missing ID, but only the missing ID is reported.
const Incremental* RequiredUpgrade(const std::string& ID) {
  const EX_IncrementalManager* manager = EX_IncrementalManager::Instance();
  return manager ? manager->FindRequired(ID) : nullptr;
}

}  // namespace rowfire
