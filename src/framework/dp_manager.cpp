#include "framework/dp_manager.h"

#include <limits>
#include <map>

namespace rowfire {

namespace {

using rf::PrefRule;
using rf::PrefType;

constexpr double kIntMax = std::numeric_limits<int>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();
// A design parameter or progress value of no bounds beyond its type (floats are finite).
constexpr PrefRule kAnyInt{PrefType::Int};
constexpr PrefRule kAnyFloat{PrefType::Float};
constexpr PrefRule kText{PrefType::String};
// Switches: the game writes 0 or 1, and its readers test for 0 or for 1, so any int reads the
// way those tests say.
constexpr PrefRule kFlag{PrefType::Int};
// Money, prices and distances the game never takes below 0.
constexpr PrefRule kAmount{PrefType::Float, 0, kInf};
// The length of a finish-road section: the road is built from it and its texture divided by
// it, so 0 stacks every section at one place and a negative length builds the road backwards.
constexpr PrefRule kSectionLength{PrefType::Float, kMinSectionLength, kMaxSectionLength};

const std::map<std::string, PrefRule, std::less<>>& FixedKeys() {
  static const std::map<std::string, PrefRule, std::less<>> table = {
      {keys::kLevel, {PrefType::Int, 0, kIntMax}},
      {keys::kLevels, kText},
      {keys::kLevelEndWallHealths, kText},
      {keys::kFinishWallDistance, kSectionLength},
      {keys::kEndCounter, kAnyInt},
      {keys::kHighScoreZ, kAnyFloat},
      {keys::kLockedGateMultiplier, kAnyFloat},
      {keys::kGateMultiplier, kAnyFloat},
      {keys::kGateMaxEarn, kAnyFloat},
      {keys::kBaseRate, kAnyFloat},
      {keys::kBaseRange, kAnyFloat},
      {keys::kBaseDamage, kAnyFloat},
      {keys::kWeaponLevel, kAnyInt},
      {keys::kCurrency, kAmount},
      {keys::kEvolveLevel, {PrefType::Int, 0, kMaxStoredCount}},
      {keys::kShowRw, kFlag},
      {keys::kSoundOn, kFlag},
      {keys::kHapticOn, kFlag},
      {keys::kCheatPanelOn, kFlag},
      {keys::kDevPanelSeen, kFlag},
      {keys::kDragHintDone, kFlag},
      {keys::kCheatSpeedBtn, kFlag},
      {keys::kShowAds, kFlag},
  };
  return table;
}

bool InFamily(std::string_view key, std::string_view suffix) {
  return key.size() > 3 + suffix.size() && key.starts_with("Inc") && key.ends_with(suffix);
}

}  // namespace

std::optional<rf::PrefRule> KeyRule(std::string_view key) {
  const auto& table = FixedKeys();
  if (auto it = table.find(key); it != table.end()) return it->second;
  if (InFamily(key, "Level")) return PrefRule{PrefType::Int, 0, kMaxStoredCount};
  if (InFamily(key, "Cost")) return kAmount;
  return std::nullopt;
}

rf::PrefType KeyType(const std::string& key, bool* known) {
  const std::optional<rf::PrefRule> rule = KeyRule(key);
  if (known) *known = rule.has_value();
  return rule ? rule->type : rf::PrefType::String;
}

std::vector<std::string> FixedKeyNames() {
  std::vector<std::string> names;
  for (const auto& [key, rule] : FixedKeys()) names.push_back(key);
  return names;
}

namespace design {
namespace {
template <class T, class D>
T Field(T DPManager::*member, const D& fallback) {
  const DPManager* dp = DPManager::Instance();
  return dp ? dp->*member : T(fallback);
}
}  // namespace
float BaseDamage() {
  return rf::Prefs::GetFloat(keys::kBaseDamage,
                             Field(&DPManager::BaseDamage, dp_defaults::kBaseDamage));
}
float BaseRate() {
  return rf::Prefs::GetFloat(keys::kBaseRate,
                             Field(&DPManager::BaseFireRate, dp_defaults::kBaseFireRate));
}
float BaseRange() {
  return rf::Prefs::GetFloat(keys::kBaseRange,
                             Field(&DPManager::BaseRange, dp_defaults::kBaseRange));
}
float LockedGateMultiplier() {
  return rf::Prefs::GetFloat(
      keys::kLockedGateMultiplier,
      Field(&DPManager::LockedGateMultiplier, dp_defaults::kLockedGateMultiplier));
}
float GateMultiplier() {
  return rf::Prefs::GetFloat(keys::kGateMultiplier, Field(&DPManager::GateEarnMultiplier,
                                                          dp_defaults::kGateEarnMultiplier));
}
float GateMaxEarn() {
  return rf::Prefs::GetFloat(keys::kGateMaxEarn,
                             Field(&DPManager::GateMaxEarn, dp_defaults::kGateMaxEarn));
}
float FinishWallDistance() {
  return rf::Prefs::GetFloat(keys::kFinishWallDistance, Field(&DPManager::FinishWallDistance,
                                                              dp_defaults::kFinishWallDistance));
}
std::string Levels() {
  return rf::Prefs::GetString(keys::kLevels, Field(&DPManager::Levels, dp_defaults::kLevels));
}
std::string LevelEndWallHealths() {
  return rf::Prefs::GetString(keys::kLevelEndWallHealths, Field(&DPManager::LevelEndWallHealths,
                                                                dp_defaults::kLevelEndWallHealths));
}
int ShowAds() {
  return rf::Prefs::GetInt(keys::kShowAds, Field(&DPManager::ShowAds, dp_defaults::kShowAds));
}
}  // namespace design

}  // namespace rowfire
