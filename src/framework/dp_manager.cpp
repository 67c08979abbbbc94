#include "framework/dp_manager.h"

#include <map>

namespace rowfire {

rf::PrefType KeyType(const std::string& key, bool* known) {
  using rf::PrefType;
  static const std::map<std::string, PrefType> types = {
      {keys::kLevel, PrefType::Int},
      {keys::kLevels, PrefType::String},
      {keys::kLevelEndWallHealths, PrefType::String},
      {keys::kFinishWallDistance, PrefType::Float},
      {keys::kEndCounter, PrefType::Int},
      {keys::kHighScoreZ, PrefType::Float},
      {keys::kLockedGateMultiplier, PrefType::Float},
      {keys::kGateMultiplier, PrefType::Float},
      {keys::kGateMaxEarn, PrefType::Float},
      {keys::kBaseRate, PrefType::Float},
      {keys::kBaseRange, PrefType::Float},
      {keys::kBaseDamage, PrefType::Float},
      {keys::kWeaponLevel, PrefType::Int},
      {keys::kCurrency, PrefType::Float},
      {keys::kEvolveLevel, PrefType::Int},
      {keys::kShowRw, PrefType::Int},
      {keys::kSoundOn, PrefType::Int},
      {keys::kHapticOn, PrefType::Int},
      {keys::kCheatPanelOn, PrefType::Int},
      {keys::kCheatSpeedBtn, PrefType::Int},
      {keys::kShowAds, PrefType::Int},
  };
  if (known) *known = true;
  if (auto it = types.find(key); it != types.end()) return it->second;
  auto family = [&](const char* suffix) {
    const std::string s = suffix;
    return key.size() > 3 + s.size() && key.rfind("Inc", 0) == 0 &&
           key.compare(key.size() - s.size(), s.size(), s) == 0;
  };
  if (family("Level")) return PrefType::Int;
  if (family("Cost")) return PrefType::Float;
  if (known) *known = false;
  return PrefType::String;
}

namespace design {
namespace {
DPManager& dp() {
  return *DPManager::Instance();
}
}  // namespace
float BaseDamage() {
  return rf::Prefs::GetFloat(keys::kBaseDamage, dp().BaseDamage);
}
float BaseRate() {
  return rf::Prefs::GetFloat(keys::kBaseRate, dp().BaseFireRate);
}
float BaseRange() {
  return rf::Prefs::GetFloat(keys::kBaseRange, dp().BaseRange);
}
float LockedGateMultiplier() {
  return rf::Prefs::GetFloat(keys::kLockedGateMultiplier, dp().LockedGateMultiplier);
}
float GateMultiplier() {
  return rf::Prefs::GetFloat(keys::kGateMultiplier, dp().GateEarnMultiplier);
}
float GateMaxEarn() {
  return rf::Prefs::GetFloat(keys::kGateMaxEarn, dp().GateMaxEarn);
}
float FinishWallDistance() {
  return rf::Prefs::GetFloat(keys::kFinishWallDistance, dp().FinishWallDistance);
}
std::string Levels() {
  return rf::Prefs::GetString(keys::kLevels, dp().Levels);
}
std::string LevelEndWallHealths() {
  return rf::Prefs::GetString(keys::kLevelEndWallHealths, dp().LevelEndWallHealths);
}
int ShowAds() {
  return rf::Prefs::GetInt(keys::kShowAds, dp().ShowAds);
}
}  // namespace design

}  // namespace rowfire
