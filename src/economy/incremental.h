#pragma once
// One upgrade the player buys between runs: its identity and price curve (editor-set), its level
// and current price (stored progress), and the overlay row that shows it. "Damage" is the evolve
// upgrade: purchases fill the segments of `fillBar` and a full bar raises `level`.
#include <string>

#include "platform/render/text_label.h"
#include "platform/scene/node.h"

namespace rowfire {

struct Incremental {
  std::string ID;  // also the middle of its preference keys "Inc<ID>Level", "Inc<ID>Cost"
  int level = 0;   // "Damage": completed evolutions
  float baseCost = 0.0f;
  float currentCost = 0.0f;
  float expoRatio = 0.0f;        // quadratic coefficient of the price curve
  float increment = 0.0f;        // linear coefficient
  rf::Ref<rf::Node> EnabledBtn;  // its parent is the row that bounces on a purchase
  rf::Ref<rf::Node> DisableBtn;
  rf::Ref<rf::Node> RwBtn;
  rf::Ref<rf::TextLabel> LevelText;
  rf::Ref<rf::TextLabel> CostText;
  rf::Ref<rf::TextLabel> EffectText;  // what the next level changes: "2.0 -> 2.2 /s"
  float IncreaseAmount = 0.0f;        // stat points (or income) per level
  bool hasEvolve = false;
  int evolveRate = 0;
  rf::Ref<rf::Node> fillBar;  // "Damage": children are the bar's segments
  int evolveLevel = 0;        // "Damage": filled segments
};

inline constexpr const char* kDamageId = "Damage";
inline constexpr const char* kFireRateId = "FireRate";
inline constexpr const char* kRangeId = "Range";
inline constexpr const char* kIncomeId = "Income";

// The looks of a "Damage" bar segment.
inline const rf::Color kFilledSegment{0.0f, 1.0f, 0.0f, 1.0f};
inline const rf::Color kEmptySegment{1.0f, 1.0f, 1.0f, 1.0f};

// Price steps paid so far: `level`, and for "Damage" level x 3 + evolveLevel (3 whatever the
// number of bar segments).
long long PriceIndex(const Incremental& inc);
// The price after `PriceIndex` paid steps: baseCost + increment n + expoRatio n (n + 1) / 2.
float NextCost(const Incremental& inc);

}  // namespace rowfire
