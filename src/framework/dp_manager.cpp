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
