#include "framework/dp_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>

#include "framework/ex_level_manager.h"

namespace rowfire {

namespace {

using rf::PrefRule;
using rf::PrefType;

constexpr double kInf = std::numeric_limits<double>::infinity();
// A design parameter or progress value of no bounds beyond its type (floats are finite).
constexpr PrefRule kAnyFloat{PrefType::Float};
constexpr PrefRule kText{PrefType::String};
// Switches: the game writes 0 or 1, and its readers test for 0 or for 1, so any int reads the
// way those tests say.
constexpr PrefRule kFlag{PrefType::Int};
// Prices the game never takes below 0. The balance has no lower bound: spending by a direct call
// may take it below 0, and the player keeps that debt.
constexpr PrefRule kAmount{PrefType::Float, 0, kInf};
// The length of a finish-road section: the road is built from it and its texture divided by
// it, so 0 stacks every section at one place and a negative length builds the road backwards.
constexpr PrefRule kSectionLength{PrefType::Float, kMinSectionLength, kMaxSectionLength};
// A base stat of every bullet: at 0 or below a gun fires nothing, hits for nothing or its bullets
// never live; the bullet stats stop at 2^31 anyway, and a base beyond that overflows the sums.
constexpr PrefRule kBaseStat{PrefType::Float, 0, 2147483648.0, true};
// A progress number or an index into the weapon stat lists, and the factor of every wall's
// health (an int has its own upper bound).
constexpr PrefRule kIndex{PrefType::Int, 0, kInf};
constexpr PrefRule kFactor{PrefType::Int, 1, kInf};

const std::map<std::string, PrefRule, std::less<>>& FixedKeys() {
  static const std::map<std::string, PrefRule, std::less<>> table = {
      {keys::kLevel, kIndex},
      {keys::kLevels, kText},
      {keys::kLevelEndWallHealths, kText},
      {keys::kFinishWallDistance, kSectionLength},
      {keys::kEndCounter, kFactor},
      {keys::kHighScoreZ, kAnyFloat},
      {keys::kLockedGateMultiplier, kAnyFloat},
      {keys::kGateMultiplier, kAnyFloat},
      {keys::kGateMaxEarn, kAnyFloat},
      {keys::kBaseRate, kBaseStat},
      {keys::kBaseRange, kBaseStat},
      {keys::kBaseDamage, kBaseStat},
      {keys::kWeaponLevel, kIndex},
      {keys::kCurrency, kAnyFloat},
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

// The level order: every entry a level number, as the level manager takes them (no spaces).
std::string OrderProblem(const std::string& order) {
  const std::vector<std::string> entries = EX_LevelManager::SplitOrder(order);
  for (size_t i = 0; i < entries.size(); ++i)
    if (!EX_LevelManager::IsLevelNumber(entries[i]))
      return fmt::format("has entry {} (\"{}\"), which is not a level number", i + 1, entries[i]);
  return {};
}

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The wall healths: whole numbers of at least 0, as the finish road reads them (spaces around an
// entry and empty entries are passed over), and at least one, or the road has no wall to end on.
std::string HealthsProblem(std::string_view list) {
  int count = 0;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view entry = TrimSpaces(list.substr(start, comma - start));
    start = comma + 1;
    if (entry.empty()) continue;
    ++count;
    int value = 0;
    const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
    if (error != std::errc() || end != entry.data() + entry.size() || value < 0)
      return fmt::format("has entry {} (\"{}\"), which is not a whole number of at least 0", count,
                         entry);
  }
  return count == 0 ? "lists no wall health" : "";
}

}  // namespace

std::string WhyUnusable(std::string_view key, const rf::PrefValue& value) {
  const std::optional<PrefRule> rule = KeyRule(key);
  if (!rule) return {};
  if (std::string breach = rf::RuleBreach(*rule, value); !breach.empty()) return breach;
  const std::string* text = std::get_if<std::string>(&value);
  if (text && key == keys::kLevels) return OrderProblem(*text);
  if (text && key == keys::kLevelEndWallHealths) return HealthsProblem(*text);
  return {};
}

std::string KeyTakes(std::string_view key) {
  if (key == keys::kLevels) return "level numbers split by commas";
  if (key == keys::kLevelEndWallHealths) return "wall healths (whole numbers) split by commas";
  const std::optional<PrefRule> rule = KeyRule(key);
  return rule ? rf::RuleText(*rule) : "any text";
}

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
