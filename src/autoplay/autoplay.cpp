/*
 * Plays one level in a game host of its own and returns what happened. RunAutoplay stores the
 * progress and upgrades, loads the scene, runs one frame and presses start; Play then steps frames
 * until a result or the frame limit. After each frame the game is looked up again as a RunState,
 * and the small measuring helpers work on that snapshot and accept null pointers in it.
 * FormatOutcome turns the result into a line of text.
 */
#include "autoplay/autoplay.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>

#include "autoplay/pilot_input.h"
#include "economy/ex_currency_manager.h"
#include "economy/player_stat_manager.h"
#include "framework/dp_manager.h"
#include "framework/ex_game_manager.h"
#include "framework/ex_level_manager.h"
#include "game/game_host.h"
#include "game/run_check.h"
#include "level_end/fin_wall.h"
#include "level_end/level_end.h"
#include "player/player_controller.h"
#include "weapons/weapon_controller.h"

namespace rowfire::autoplay {
namespace {

// Trace divides the frame number by 60 to print seconds, so this spacing gives one line per second
// of play.
constexpr int kTraceFrames = 60;
constexpr Upgrades kAllUpgrades[] = {Upgrades::Fresh, Upgrades::Mid, Upgrades::Late};

// Plain pointers, good for the current frame only, since the next one may destroy what they point
// to. Any of them may be null.
struct RunState {
  EX_GameManager* game = nullptr;
  PlayerController* row = nullptr;
  LevelEnd* end = nullptr;
};

RunState Current() {
  RunState s;
  s.game = EX_GameManager::Instance();
  s.row = s.game ? s.game->player.Get() : nullptr;
  s.end = s.game ? s.game->levelEnd.Get() : nullptr;
  return s;
}

// A missing game counts as ended, so Play stops stepping and reports an error.
bool Ended(const RunState& s) {
  return !s.game || s.game->state == GameState::Win || s.game->state == GameState::Lose;
}

// Signed distance in z past the level end: negative before it, zero or more beyond. The huge
// negative value stands for a missing row or level end, so it can't pass for having arrived.
float AlongFinish(const RunState& s) {
  if (!s.row || !s.end) return -1e9f;
  return s.row->GetNode()->Position().z - s.end->GetNode()->Position().z;
}

// Counts the children of the weapons node, whether or not they carry a WeaponController; GunLevels
// lists only those that do.
int GunsInRow(const RunState& s) {
  const rf::Node* weapons = s.row ? s.row->Weapons() : nullptr;
  return weapons ? static_cast<int>(weapons->ChildCount()) : 0;
}

// The levels of the row's guns, left to right ("0,2,1").
std::string GunLevels(const RunState& s) {
  std::string out;
  const rf::Node* weapons = s.row ? s.row->Weapons() : nullptr;
  if (!weapons) return out;
  for (const auto& child : weapons->Children())
    if (const auto* gun = child->GetComponent<WeaponController>())
      out += fmt::format("{}{}", out.empty() ? "" : ",", gun->CurrentLevel());
  return out;
}

// The limit is 1, not 0: a wall left with 0.4 health counts as broken.
int BrokenWalls(rf::Host& host) {
  int broken = 0;
  for (const FinWall* wall : host.GetScene().FindComponents<FinWall>())
    broken += wall->WallHealth() < 1.0f ? 1 : 0;
  return broken;
}

// Without a target the pilot's value prints as nan, which tells it apart from a real target at 0.
void Trace(const RunState& s, int frame, const PilotInput& input) {
  if (!s.row) return;
  const auto target = input.LastTarget();
  const rf::Vec3 p = s.row->GetNode()->Position();
  const auto* stats = PlayerStatManager::Instance();
  fmt::print(stderr,
             "autoplay: {:5.1f} s x={:5.2f} target={:5.2f} seen={} z={:6.1f} guns={} rate={:.2f} "
             "range={:.2f} gate_damage={:.2f} levels={}\n",
             frame / 60.0, p.x, target.value_or(NAN), input.LastSeen(), p.z, GunsInRow(s),
             stats ? stats->BulletRate() : 0.0f, stats ? stats->BulletRange() : 0.0f,
             stats ? stats->GateDamageValue : 0.0f, GunLevels(s));
}

// In double quotes, so that a reason with spaces stays one value of the line.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  // Quotes and backslashes get a backslash in front; a line break becomes a space, because the
  // outcome must stay on one line.
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c == '\n' ? ' ' : c;
  }
  return out + '"';
}

// Plays frames until the run ends or the frame budget is spent, noting the finish road.
void Play(rf::Host& host, const AutoplayOptions& options, AutoplayOutcome& out) {
  // Null doubles as the switch: without the trace option the loop prints nothing.
  const PilotInput* trace = options.trace ? host.Get<PilotInput>() : nullptr;
  // The clock already ran for the start screen's frame, so the finish time is a difference from
  // here.
  const double started = rf::Time::GameTime();
  RunState s = Current();
  for (; out.frames < options.max_frames && !Ended(s); ++out.frames) {
    host.Frame();
    s = Current();
    if (trace && out.frames % kTraceFrames == 0) Trace(s, out.frames, *trace);
    // finish_time is negative until the row first arrives, so this runs once. The guns are counted
    // at that moment, and later losses on the finish road do not change the figure.
    if (out.finish_time < 0.0f && AlongFinish(s) >= 0.0f) {
      out.finish_time = static_cast<float>(rf::Time::GameTime() - started);
      out.guns = GunsInRow(s);
    }
  }
  // With a game present but neither won nor lost, the loop can only have stopped on the frame
  // limit.
  out.result = !s.game                            ? "error"
               : s.game->state == GameState::Win  ? "won"
               : s.game->state == GameState::Lose ? "lost"
                                                  : "timeout";
  // A run that ends 30 units short of the finish reports 0, not -30.
  out.distance = std::max(AlongFinish(s), 0.0f);
  out.walls = BrokenWalls(host);
  if (const auto* currency = EX_CurrencyManager::Instance()) {
    out.money = currency->InGameMoney;
    out.payout = currency->InGameMoney * currency->IncomeMultiplier();
  }
}

}  // namespace

const char* UpgradesName(Upgrades upgrades) {
  switch (upgrades) {
    case Upgrades::Fresh:
      return "fresh";
    case Upgrades::Mid:
      return "mid";
    case Upgrades::Late:
      return "late";
  }
  // Reached only by a value outside the enum; the switch has no default, so compilers can warn
  // about a state added without a name.
  return "?";
}

bool ParseUpgrades(const std::string& name, Upgrades& out) {
  // Compares with the printed names, so parsing and printing cannot drift apart. On failure out is
  // left as it was.
  for (Upgrades u : kAllUpgrades)
    if (name == UpgradesName(u)) {
      out = u;
      return true;
    }
  return false;
}

UpgradeLevels LevelsOf(Upgrades upgrades) {
  // A Damage level is a whole evolution of the starting gun, three purchases each, so it
  // climbs a third as fast as the others for the same number of purchases.
  switch (upgrades) {
    case Upgrades::Fresh:
      return {};
    case Upgrades::Mid:
      // Three Damage levels are 9 purchases, beside 8 for each other upgrade; in the late state 7
      // levels are 21 beside 20.
      return {3, 8, 8, 8};
    case Upgrades::Late:
      return {7, 20, 20, 20};
  }
  return {};
}

// Writes all four keys even for Fresh, whose levels are zero, so earlier values in the store do
// not linger.
void StoreUpgrades(Upgrades upgrades, rf::PrefsStore& store) {
  const UpgradeLevels l = LevelsOf(upgrades);
  store.SetInt(keys::IncLevel("Damage"), l.damage);
  store.SetInt(keys::IncLevel("FireRate"), l.fire_rate);
  store.SetInt(keys::IncLevel("Range"), l.range);
  store.SetInt(keys::IncLevel("Income"), l.income);
}

AutoplayOutcome RunAutoplay(const AutoplayOptions& options) {
  AutoplayOutcome out;
  out.options = options;
  // Stands until Play sets the real result, so both early returns below carry it along with their
  // reason.
  out.result = "error";
  GameHostOptions host_options;
  host_options.seed = options.seed;
  auto host = CreateGameHost(host_options);  // preferences in memory: the player's stay untouched
  // Options count levels from 1, the stored progress from 0: level 1 is stored as 0. This and the
  // upgrades go in before LoadScene so that the scene starts from them.
  host->Prefs().SetInt(keys::kLevel, options.level - 1);
  StoreUpgrades(options.upgrades, host->Prefs());
  // The host takes ownership; the plain pointer is valid only while the host lives.
  auto* input = host->Add(std::make_unique<PilotInput>(options.policy, options.seed));
  if (!host->LoadScene(kGameSceneIndex)) {
    out.error = "the game scene could not be loaded";
    return out;
  }
  if (const auto* levels = EX_LevelManager::Instance()) {
    out.level_file = levels->ChosenEntry();
    out.level_path = levels->LevelFileOf(out.level_file);
  }
  out.pick = LevelPickRule();
  host->Frame();  // the first frame sets the start screen up, as a player first sees it
  out.error = UnplayableReason();
  if (!out.error.empty()) return out;
  input->PressStart();
  Play(*host, options, out);
  host->Quit();
  return out;
}

std::string FormatOutcome(const AutoplayOutcome& o) {
  std::string line = fmt::format(
      "level={} level_file={} pick={} policy={} upgrades={} seed={} result={} finish_time_s={:.2f} "
      "distance={:.2f} walls={} money={:.0f} payout={:.0f} guns={} frames={}",
      o.options.level, o.level_path.empty() ? "-" : o.level_path, o.pick,
      PolicyName(o.options.policy), UpgradesName(o.options.upgrades), o.options.seed, o.result,
      o.finish_time, o.distance, o.walls, o.money, o.payout, o.guns, o.frames);
  if (!o.error.empty()) line += " reason=" + Quoted(o.error);
  return line;
}

}  // namespace rowfire::autoplay
