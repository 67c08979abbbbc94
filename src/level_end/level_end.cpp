/*
 * Lays the finish road piece by piece along local z and manages the record flag beside it. Start
 * registers this object, parses the health list and spawns the pieces, with RoadSpawnZ as the
 * shared cursor that SpawnPiece reads and SpawnRoad advances. ArmWalls then gives the walls of
 * each section their health. The flag has two movers, the rise in ShowHighScore and the walk in
 * Update, and the tween id they share keeps them from writing its position at the same time.
 */
#include "level_end/level_end.h"

#include <charconv>
#include <cmath>

#include "framework/dp_manager.h"
#include "framework/ex_game_manager.h"
#include "framework/time_manager.h"
#include "level_end/fin_wall.h"
#include "platform/core/once_log.h"
#include "platform/host.h"
#include "platform/render/mesh_renderer.h"
#include "player/player_controller.h"

namespace rowfire {
namespace {

constexpr float kRoadWidth = 9.0f;
constexpr float kEntryLength = 10.0f;
constexpr float kSpawnStart = 5.0f;
constexpr float kArmorFactor = 1.5f;
constexpr float kFlagX = -4.75f;
constexpr float kFlagWalkX = -4.7f;
constexpr float kFlagBuriedY = -10.0f;
constexpr float kFlagY = -3.5f;
constexpr float kFlagRiseTime = 0.35f;
constexpr std::string_view kFlagUpId = "HSFlagUp";

rf::Node* RoadSurface(rf::Node& section) {
  return section.ChildCount() > 0 ? section.Child(0) : nullptr;
}

rf::Node* WallGroup(rf::Node& section) {
  return section.ChildCount() > 1 ? section.Child(1) : nullptr;
}

// Strips spaces only; a tab or line break stays in the entry and makes it fail as a number.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::vector<int> LevelEnd::ParseWallHealths(const std::string& list) {
  std::vector<int> healths;
  size_t start = 0;
  // The last entry sets start to size + 1, which ends the loop. For "10, 20,,x" the result is 10
  // and 20: the blank is skipped silently and x is logged.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    const std::string_view entry = Trim(std::string_view(list).substr(start, comma - start));
    start = comma + 1;
    if (entry.empty()) continue;
    int value = 0;
    const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
    // The whole entry has to be consumed, so "12a" is refused, as are values outside the range of
    // int and a leading plus sign. A minus sign is accepted.
    if (error != std::errc() || end != entry.data() + entry.size()) {
      rf::OnceLog::ForHost().Error(
          rf::InPreference("LevelEndWallHealths"),
          "entry \"" + std::string(entry) + "\" is not a whole number; that section is left out");
      continue;
    }
    // Tested after parsing, so blank and malformed entries do not use up the limit, and a list of
    // exactly the maximum length logs nothing.
    if (healths.size() == kMaxWallSections) {
      rf::OnceLog::ForHost().Error(rf::InPreference("LevelEndWallHealths"),
                                   "lists more than " + std::to_string(kMaxWallSections) +
                                       " sections; the rest are left out");
      break;
    }
    healths.push_back(value);
  }
  return healths;
}

void LevelEnd::Start() {
  if (auto* game = EX_GameManager::Instance()) game->levelEnd = this;
  SpawnRoad();
  // A stored 0 is treated as no record, and the flag then stays hidden at the start.
  if (rf::Prefs::GetFloat(keys::kHighScoreZ, 0.0f) != 0.0f) ShowHighScore(0.0f);
}

// Places the piece at the cursor and overrides the position and rotation it was instantiated with.
// The cursor is not moved here; the caller advances it by the length it used.
rf::Node* LevelEnd::SpawnPiece(const rf::Template& piece) {
  rf::Node* node = rf::Host::Current().Instantiate(piece, std::nullopt, std::nullopt, GetNode());
  node->SetLocalPosition(rf::Vec3(0.0f, 0.0f, RoadSpawnZ));
  node->SetLocalRotation(rf::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  return node;
}

// Without a road template the error is logged and the end piece is still spawned, at the starting
// cursor.
void LevelEnd::SpawnRoad() {
  const std::vector<int> healths = ParseWallHealths(design::LevelEndWallHealths());
  RoadSpawnZ = kSpawnStart;
  const rf::Template* road = FinRoadTemplate.asset.get();
  if (!road) {
    rf::OnceLog::ForHost().Error(rf::OnNode("LevelEnd", GetNode()->Name()),
                                 "FinRoadTemplate is not set");
  } else {
    const float d = design::FinishWallDistance();
    rf::Node* entry = SpawnPiece(*road);
    if (rf::Node* surface = RoadSurface(*entry)) {
      surface->SetLocalScale(rf::Vec3(kRoadWidth, 1.0f, kEntryLength));
      if (auto* renderer = surface->GetComponent<rf::MeshRenderer>())
        if (rf::Material* m = renderer->MutableMaterial())
          m->SetTextureScale(rf::Vec2(1.0f, -1.0f / (d / 10.0f)));
    }
    // Simplifies to d / 2 + 5, half a section plus half of the 10-long entry, so that surfaces
    // centred on their nodes meet edge to edge. With d = 20 the cursor goes from 5 to 20: the
    // entry covers 0 to 10 and the first section 10 to 30.
    RoadSpawnZ += (d / 10.0f - 1.0f) * 5.0f + 10.0f;
    // The entry comes from the same template as the walled sections, so its wall group has to be
    // removed.
    if (rf::Node* walls = WallGroup(*entry)) rf::Host::Current().GetScene().Destroy(walls);
    for (int health : healths) {
      const float length = design::FinishWallDistance();
      rf::Node* section = SpawnPiece(*road);
      if (rf::Node* surface = RoadSurface(*section))
        surface->SetLocalScale(rf::Vec3(kRoadWidth, 1.0f, length));
      RoadSpawnZ += length;
      ArmWalls(*section, health);
    }
  }
  if (const rf::Template* end = EndTemplate.asset.get())
    SpawnPiece(*end);
  else
    rf::OnceLog::ForHost().Error(rf::OnNode("LevelEnd", GetNode()->Name()),
                                 "EndTemplate is not set");
}

// FinWall::Start derives its dent step from the health, so the values set here must be in place
// before that runs.
void LevelEnd::ArmWalls(rf::Node& section, int base_health) {
  rf::Node* group = WallGroup(section);
  if (!group) return;
  // 64-bit so that a hand-edited "EndCounter" cannot overflow the product.
  const int64_t health = int64_t{base_health} * rf::Prefs::GetInt(keys::kEndCounter, 1);
  std::vector<FinWall*> walls;
  group->GetComponentsInChildren(walls, /*include_inactive=*/true);
  for (FinWall* wall : walls) {
    // The draw stands before the WallArmor test, so one random number is used per wall even on
    // levels without armour, and later draws from the same generator do not shift with that flag.
    const bool armoured = rf::Random::Current().Range(0, 2) == 0 && WallArmor;
    if (!armoured) {
      wall->SetWallHealth(static_cast<float>(health));
      continue;
    }
    // Truncated to a whole number: a base of 5 with an end counter of 3 gives 15, and armour makes
    // that 22, not 22.5.
    wall->SetWallHealth(std::trunc(static_cast<float>(health) * kArmorFactor));
    if (rf::Node* armor = wall->Armor.Get()) armor->SetActive(true);
  }
}

void LevelEnd::ShowHighScore(float time) {
  // The timer can outlast this object, so it holds a Ref and gives up if the road or its flag is
  // gone.
  rf::Ref<LevelEnd> self(this);
  GameTimer(time, [self] {
    LevelEnd* end = self.Get();
    rf::Node* flag = end ? end->HighScoreFlag.Get() : nullptr;
    if (!flag) return;
    flag->SetActive(true);
    // Read when the timer fires, so a record saved while it was waiting is the one shown.
    const float record = rf::Prefs::GetFloat(keys::kHighScoreZ, 0.0f);
    flag->SetPosition(rf::Vec3(kFlagX, kFlagBuriedY, end->GetNode()->Position().z + record));
    rf::Tween::MoveY(flag, kFlagY, kFlagRiseTime).Id(kFlagUpId);
  });
}

void LevelEnd::Update() {
  rf::Node* flag = HighScoreFlag.Get();
  if (!flag || !flag->ActiveSelf()) return;
  const EX_GameManager* game = EX_GameManager::Instance();
  const PlayerController* player = game ? game->player.Get() : nullptr;
  if (!player) return;
  const float z = player->GetNode()->Position().z;
  // Waits until the row has reached the flag and the rise has finished; writing the position
  // earlier would fight the tween. If the row moves back the flag stays put, because its z is then
  // the larger one.
  if (flag->Position().z > z || rf::Tweens::IsTweening(kFlagUpId)) return;
  flag->SetPosition(rf::Vec3(kFlagWalkX, kFlagY, z));
}

}  // namespace rowfire
