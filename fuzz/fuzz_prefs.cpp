// The stored values the game reads: any key of the game's key table (and a few it does not
// know), stored with any type and any value (through the store, or as rows of the file it opens),
// then the game loaded on them (its economy managers, or one time in sixteen the whole game
// scene) and played a little with the operations its buttons call (runs, purchases, level
// changes, cheats); the design parameters, the balance, the stats and the upgrade levels are read
// back after each, and the world is dumped at the end.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "economy/ex_currency_manager.h"
#include "economy/player_stat_manager.h"
#include "economy/stored_progress.h"
#include "framework/dp_manager.h"
#include "framework/ex_level_manager.h"
#include "framework/money_format.h"
#include "game/game_host.h"
#include "level_end/level_end.h"
#include "platform/reflect/operations.h"
#include "platform/reflect/template_library.h"
#include "scenario/scenario.h"
#include "scratch_data.h"

namespace {

namespace keys = rowfire::keys;

// The key table, the upgrade families of the shipped IDs (and one ID no entry has), and a few
// near misses of the family names.
const std::vector<std::string>& Keys() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> k = rowfire::FixedKeyNames();
    for (const char* id : {"Damage", "FireRate", "Range", "Income", "Nope"}) {
      k.push_back(keys::IncLevel(id));
      k.push_back(keys::IncCost(id));
    }
    for (const char* near : {"Inc", "IncLevel", "IncCost", "level "}) k.push_back(near);
    return k;
  }();
  return all;
}

// What the buttons of the game scene call, with the IDs the upgrade rows name.
const char* const kCalls[] = {
    "EX_GameManager.StartGame",
    "EX_GameManager.Win",
    "EX_GameManager.Lose",
    "EX_GameManager.NextStage",
    "EX_IncrementalManager.BuyIncremental(Damage)",
    "EX_IncrementalManager.BuyIncremental(FireRate)",
    "EX_IncrementalManager.BuyIncremental(Range)",
    "EX_IncrementalManager.BuyIncremental(Income)",
    "EX_IncrementalManager.BuyIncrementalRW(Damage)",
    "EX_IncrementalManager.BuyIncrementalRW(Income)",
    "EX_IncrementalManager.SetIncrementalButtons",
    "EX_UIManager.NextLevelButton",
    "EX_UIManager.SkipButton",
    "EX_UIManager.ReviveButton",
    "EX_UIManager.ReplayButton",
    "EX_UIManager.ShowReward",
    "EX_UIManager.SoundButton",
    "EX_UIManager.HapticButton",
    "EX_UIManager.PreviousLevelButtonForLevelDesign",
    "EX_UIManager.NextLevelButtonForLevelDesign",
    "CheatManager.AddMoney",
    "CheatManager.NextLevel",
    "CheatManager.PrevLevel",
    "CheatManager.ResetGame",
    "CheatManager.ShowAds",
    "CheatManager.SetSpeedMode",
};

// Numbers near the edges the readers test, and any bit pattern.
float AnyFloat(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return in.PickValueInArray({0.0f, -0.0f, 1.0f, -1.0f, 1e30f, -1e30f, 3.4e38f, 1e-45f,
                                  16777216.0f, 2147483648.0f, INFINITY, -INFINITY, NAN});
    case 1:
      return static_cast<float>(in.ConsumeIntegral<int32_t>());
    default: {
      const uint32_t bits = in.ConsumeIntegral<uint32_t>();
      float f;
      std::memcpy(&f, &bits, sizeof f);
      return f;
    }
  }
}

int AnyInt(FuzzedDataProvider& in) {
  if (in.ConsumeBool())
    return in.PickValueInArray({0, 1, -1, 2, 99, 1'000'000, 1'000'001, INT32_MAX, INT32_MIN});
  return in.ConsumeIntegral<int32_t>();
}

std::string AnyKey(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) return Keys()[in.ConsumeIntegralInRange<size_t>(0, Keys().size() - 1)];
  return in.ConsumeRandomLengthString(24);
}

void BindAny(FuzzedDataProvider& in, sqlite3_stmt* stmt, int column) {
  switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0:
      sqlite3_bind_int64(stmt, column, in.ConsumeIntegral<int64_t>());
      break;
    case 1:
      sqlite3_bind_double(stmt, column, in.ConsumeFloatingPoint<double>());
      break;
    case 2: {
      const std::string text = in.ConsumeRandomLengthString(64);
      sqlite3_bind_text(stmt, column, text.c_str(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT);
      break;
    }
    case 3: {
      const std::string blob = in.ConsumeRandomLengthString(16);
      sqlite3_bind_blob(stmt, column, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
      break;
    }
    default:
      sqlite3_bind_null(stmt, column);
  }
}

void StoreOne(FuzzedDataProvider& in, rf::PrefsStore& store) {
  const std::string key = AnyKey(in);
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
      store.SetInt(key, AnyInt(in));
      break;
    case 1:
      store.SetFloat(key, AnyFloat(in));
      break;
    default:
      store.SetString(key, in.ConsumeRandomLengthString(200));
  }
}

// Rows as a damaged or hand-edited file may hold them: any key, type and value, each column of
// any storage class SQLite has. The store opens the file as the game does at start.
void WriteFile(FuzzedDataProvider& in, const std::filesystem::path& file) {
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  sqlite3* raw = nullptr;
  sqlite3_open(file.c_str(), &raw);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
  sqlite3_exec(db.get(), "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* raw_stmt = nullptr;
  sqlite3_prepare_v2(db.get(), "INSERT OR REPLACE INTO prefs VALUES(?1, ?2, ?3)", -1, &raw_stmt,
                     nullptr);
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> insert(raw_stmt, &sqlite3_finalize);
  const int rows = in.ConsumeIntegralInRange(0, 12);
  for (int i = 0; i < rows; ++i) {
    const std::string key = AnyKey(in);
    sqlite3_bind_text(insert.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (in.ConsumeBool())
      sqlite3_bind_int(insert.get(), 2, in.ConsumeIntegralInRange(1, 3));
    else
      BindAny(in, insert.get(), 2);
    BindAny(in, insert.get(), 3);
    sqlite3_step(insert.get());
    sqlite3_reset(insert.get());
  }
}

// What a reader gives must be a value the game can use, whatever the store held.
void Expect(bool ok, const char* what, double value) {
  if (ok) return;
  std::fprintf(stderr, "%s read as %.17g\n", what, value);
  std::abort();
}

// Every reader of stored values the game has outside its components' own frames.
void ReadBack() {
  using namespace rowfire;
  const std::pair<const char*, float (*)()> floats[] = {
      {"BaseDamage", design::BaseDamage},
      {"BaseRate", design::BaseRate},
      {"BaseRange", design::BaseRange},
      {"LockedGateMultiplier", design::LockedGateMultiplier},
      {"GateMultiplier", design::GateMultiplier},
      {"GateMaxEarn", design::GateMaxEarn},
      {"FinishWallDistance", design::FinishWallDistance}};
  for (const auto& [name, read] : floats) Expect(std::isfinite(read()), name, read());
  design::ShowAds();
  const int evolve = ReadStoredCount(keys::kEvolveLevel);
  Expect(evolve >= 0 && evolve <= kMaxStoredCount, "evolveLevel", evolve);
  Expect(rf::Prefs::GetInt(keys::kLevel, 0) >= 0, "level", rf::Prefs::GetInt(keys::kLevel, 0));
  for (const std::string& entry : EX_LevelManager::SplitOrder(design::Levels()))
    EX_LevelManager::IsLevelNumber(entry);
  LevelEnd::ParseWallHealths(design::LevelEndWallHealths());
  if (auto* money = EX_CurrencyManager::Instance()) {
    const float balance = money->Money();
    Expect(std::isfinite(balance), "Currency", balance);
    MoneyToText(balance);
    MoneyToTextInt(balance * money->IncomeMultiplier());
  }
  if (auto* stats = PlayerStatManager::Instance()) {
    Expect(std::isfinite(stats->BulletRate()), "BulletRate", stats->BulletRate());
    Expect(std::isfinite(stats->BulletRange()), "BulletRange", stats->BulletRange());
    Expect(std::isfinite(stats->BulletDamage()), "BulletDamage", stats->BulletDamage());
    stats->GetGateValue(10.0f), stats->GetFireRateValue(1.0f), stats->dmgMultiplier();
  }
}

// The economy's managers alone: the readers of the balance, the upgrades and the stats (they
// bring the level and game managers in on first use), at a part of the game scene's cost.
void LoadEconomy(rf::Host& host) {
  std::vector<rf::reflect::Issue> issues;
  if (auto economy = host.Templates().Get("templates/economy_managers.json", issues))
    host.Instantiate(*economy);
}

// Every level but one made the shortest shipped one: the long tracks cost most of a run's time
// to build, so most inputs play a short one. The longest that the default order does not start
// with is kept, so inputs that pick it (by the stored level or order) meet every track object.
void ShortenLevels(const rf::fuzz::ScratchData& data) {
  namespace fs = std::filesystem;
  const std::string first =
      "Level_" + rowfire::EX_LevelManager::SplitOrder(rowfire::dp_defaults::kLevels)[0] + ".json";
  std::vector<fs::path> levels;
  for (const auto& entry : fs::directory_iterator(data.Path() / "levels"))
    if (entry.path().filename().string().starts_with("Level_")) levels.push_back(entry.path());
  if (levels.size() < 2) return;
  std::sort(levels.begin(), levels.end(), [](const fs::path& a, const fs::path& b) {
    return fs::file_size(a) < fs::file_size(b);
  });
  bool kept = false;
  for (size_t i = levels.size(); i-- > 1;) {
    if (!kept && levels[i].filename() != first) {
      kept = true;
      continue;
    }
    fs::copy_file(levels.front(), levels[i], fs::copy_options::overwrite_existing);
  }
}

struct Fixture {
  Fixture() {
    rf::fuzz::QuietLog();
    ShortenLevels(data);
  }
  rf::fuzz::ScratchData data;  // the game may write nothing into the real data folder
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static Fixture fixture;
  FuzzedDataProvider in(bytes, size);
  // A fresh host each time: the managers read the store once, as they come to life, and they
  // outlive scene loads.
  rowfire::GameHostOptions options;
  if (in.ConsumeBool()) {  // from a file, else set through the store
    options.prefs_path = fixture.data.Path() / "prefs.db";
    WriteFile(in, options.prefs_path);
  }
  std::unique_ptr<rf::Host> host = rowfire::CreateGameHost(options);
  // One input in sixteen plays the whole game scene; it costs several times the others.
  const bool whole_game = in.ConsumeIntegralInRange(0, 15) == 0;
  const int stored = in.ConsumeIntegralInRange(0, 12);
  for (int i = 0; i < stored; ++i) StoreOne(in, host->Prefs());
  if (whole_game)
    host->LoadScene(rowfire::kGameSceneIndex);
  else
    LoadEconomy(*host);
  host->Frame();
  ReadBack();
  // Then a few button presses and frames, each press possibly storing more nonsense first.
  for (int step = 0; step < 6 && in.remaining_bytes() > 0; ++step) {
    if (in.ConsumeBool()) StoreOne(in, host->Prefs());
    rf::BoundCall call;
    rf::operations::Parse(in.PickValueInArray(kCalls), call);
    rf::operations::Invoke(call);
    host->RunFrames(in.ConsumeIntegralInRange(1, whole_game ? 20 : 3));
    ReadBack();
  }
  rowfire::DumpWorld(*host).dump();  // as `rowfire run --dump` writes it
  return 0;
}
