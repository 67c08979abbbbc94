#pragma once
// One headless run of a level played by the autopilot: the game scene loaded with the level the
// level sequence picks for the given progress, the upgrades a returning player would own, the
// run started through the start control's operation, and the row steered by a drag of the
// pointer, the input a player's swipe gives. Deterministic for a seed.
#include <cstdint>
#include <string>

#include "autoplay/pilot.h"

namespace rf {
class PrefsStore;
}

namespace rowfire::autoplay {

// Upgrades bought between runs: none, a few sessions' worth, many sessions' worth.
enum class Upgrades { Fresh, Mid, Late };

const char* UpgradesName(Upgrades upgrades);
// "fresh", "mid", "late"; false for anything else.
bool ParseUpgrades(const std::string& name, Upgrades& out);
// Levels of Damage (whole evolutions, three bar purchases each), FireRate, Range and Income.
struct UpgradeLevels {
  int damage = 0, fire_rate = 0, range = 0, income = 0;
};
UpgradeLevels LevelsOf(Upgrades upgrades);
// Writes the upgrade levels into a store, as the upgrade panel keeps them.
void StoreUpgrades(Upgrades upgrades, rf::PrefsStore& store);

struct AutoplayOptions {
  int level = 1;  // position in the level order, from 1
  uint64_t seed = 1;
  Policy policy = Policy::Best;
  Upgrades upgrades = Upgrades::Fresh;
  int max_frames = 150 * 60;  // a run still going after this is a timeout
  bool trace = false;         // a line a second on stderr: where the row is, what it holds
};

struct AutoplayOutcome {
  AutoplayOptions options;
  std::string level_file;      // the level entry the sequence chose ("3"), empty when none
  std::string level_path;      // its data file ("levels/Level_3.json"), empty when none
  std::string pick = "order";  // how the entry was picked: "order", or the rule past its end
  std::string result;          // "won", "lost" or "timeout"; "error" when it could not be played
  std::string error;           // why it could not be played, with "error"
  float finish_time = -1.0f;   // seconds from the start to the finish road; -1: never reached
  float distance = 0.0f;       // units along the finish road where the run ended
  int walls = 0;               // finish walls broken
  float money = 0.0f;          // picked up during the run, before the income multiplier
  float payout = 0.0f;         // what the level-complete panel pays: money x income multiplier
  int guns = 0;                // in the row when it reached the finish road
  int frames = 0;              // from the start press to the end
};

AutoplayOutcome RunAutoplay(const AutoplayOptions& options);

// One line of key=value pairs; the reason of an error last, quoted.
std::string FormatOutcome(const AutoplayOutcome& outcome);

}  // namespace rowfire::autoplay
