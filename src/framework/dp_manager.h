#pragma once
// Design parameters: tuning the designers may change without a new build. The game reads each
// from the preference store under its key, with the field below as the default, and never
// writes it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/singleton.h"

namespace rowfire {

// The field defaults, also what a read returns when no manager can be had (after quit).
namespace dp_defaults {
inline constexpr float kBaseDamage = 1.0f;
inline constexpr float kBaseFireRate = 1.0f;
inline constexpr float kBaseRange = 0.65f;
inline constexpr float kLockedGateMultiplier = 1.0f;
inline constexpr float kGateEarnMultiplier = 1.3f;
inline constexpr float kGateMaxEarn = 200.0f;
inline constexpr float kFinishWallDistance = 9.0f;
inline constexpr const char* kLevels =
    "1,2,3,4,5,6,7,8,9,4,2,6,5,9,3,7,8,4,2,6,5,9,3,7,8,4,2,6,5,9,3,7,8,4,2,6,5,9,3,7,8,4,2,6,5,9,"
    "3,7,8,4,2,6,5,9,3,7,8,4,2,6,5,9,3,7,8,4,2,6,5,9,3,7,8";
inline constexpr const char* kLevelEndWallHealths =
    "2,13,21,75,180,215,320,450,700,2500,5000,7500,14690";
inline constexpr int kShowAds = 1;
}  // namespace dp_defaults

class DPManager : public Singleton<DPManager> {
 public:
  float BaseDamage = dp_defaults::kBaseDamage;                      // "BaseDamage"
  float BaseFireRate = dp_defaults::kBaseFireRate;                  // "BaseRate"
  float BaseRange = dp_defaults::kBaseRange;                        // "BaseRange"
  float LockedGateMultiplier = dp_defaults::kLockedGateMultiplier;  // "LockedGateMultiplier"
  float GateEarnMultiplier = dp_defaults::kGateEarnMultiplier;      // "GateMultiplier"
  float GateMaxEarn = dp_defaults::kGateMaxEarn;                    // "GateMaxEarn"
  float FinishWallDistance = dp_defaults::kFinishWallDistance;      // "FinishWallDistance"
  std::string Levels = dp_defaults::kLevels;                        // "levels"
  std::string LevelEndWallHealths = dp_defaults::kLevelEndWallHealths;
  int noThanksTimer = 1;                // no key; nothing reads it
  int ShowAds = dp_defaults::kShowAds;  // "ShowAds"
};

// The preference keys of the game, in one place.
namespace keys {
inline constexpr const char* kLevel = "level";
inline constexpr const char* kLevels = "levels";
inline constexpr const char* kLevelEndWallHealths = "LevelEndWallHealths";
inline constexpr const char* kFinishWallDistance = "FinishWallDistance";
inline constexpr const char* kEndCounter = "EndCounter";
inline constexpr const char* kHighScoreZ = "HighScoreZ";
inline constexpr const char* kLockedGateMultiplier = "LockedGateMultiplier";
inline constexpr const char* kGateMultiplier = "GateMultiplier";
inline constexpr const char* kGateMaxEarn = "GateMaxEarn";
inline constexpr const char* kBaseRate = "BaseRate";
inline constexpr const char* kBaseRange = "BaseRange";
inline constexpr const char* kBaseDamage = "BaseDamage";
inline constexpr const char* kWeaponLevel = "WeaponLevel";
inline constexpr const char* kCurrency = "Currency";
inline constexpr const char* kEvolveLevel = "evolveLevel";
inline constexpr const char* kShowRw = "ShowRw";
inline constexpr const char* kSoundOn = "SoundOn";
inline constexpr const char* kHapticOn = "HapticOn";
inline constexpr const char* kCheatPanelOn = "CheatPanelOn";
inline constexpr const char* kCheatSpeedBtn = "CheatSpeedBtn";
// Set once the developer panel has been opened: from then on the start screen offers the level
// step arrows.
inline constexpr const char* kDevPanelSeen = "DevPanelSeen";
// Set by the first sideways drag of a run: the hold-and-drag hint is not shown again.
inline constexpr const char* kDragHintDone = "DragHintDone";
inline constexpr const char* kShowAds = "ShowAds";
inline std::string IncLevel(const std::string& id) {
  return "Inc" + id + "Level";
}
inline std::string IncCost(const std::string& id) {
  return "Inc" + id + "Cost";
}
}  // namespace keys

// The finish-road section lengths the road can be built from ("FinishWallDistance").
inline constexpr double kMinSectionLength = 0.1;
inline constexpr double kMaxSectionLength = 1000.0;

// Upgrade levels and filled bar segments are counts of purchases; beyond this a stored count is
// taken for damage, since no price curve lets a balance pay that many steps.
inline constexpr int kMaxStoredCount = 1'000'000;

// What the game can read under each of its keys (the "Inc" families are int Level, float Cost);
// installed into the store of every game host, and checked by `rowfire prefs set`.
std::optional<rf::PrefRule> KeyRule(std::string_view key);
// Why the game cannot use `value` under `key`: its rule, and for the level order and the wall
// healths every entry of the list (their readers pass over a bad entry with an error, so only
// writers refuse them whole). Empty when it can, and for keys the game does not use.
// Phrased to follow the value: "holds -1, below 0", "has entry 3 ("x"), which is not a level
// number".
std::string WhyUnusable(std::string_view key, const rf::PrefValue& value);
// What the game can use under `key`, for messages: "a whole number of at least 0", "level numbers
// split by commas".
std::string KeyTakes(std::string_view key);
// The type each key is stored with; String, with `known` false, for keys the game does not use.
rf::PrefType KeyType(const std::string& key, bool* known = nullptr);
// Every key of the table by name, sorted; the "Inc" families are not among them.
std::vector<std::string> FixedKeyNames();

// Design parameters as the game reads them: the stored value, else the DPManager field (its
// default once the application quits and no manager is given out).
namespace design {
float BaseDamage();
float BaseRate();
float BaseRange();
float LockedGateMultiplier();
float GateMultiplier();
float GateMaxEarn();
float FinishWallDistance();
std::string Levels();
std::string LevelEndWallHealths();
int ShowAds();
}  // namespace design

}  // namespace rowfire
