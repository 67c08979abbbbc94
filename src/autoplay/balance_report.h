#pragma once
// The balancing report over many autopilot runs: the CSV of every run, the table of means per
// level, upgrade state and policy, and an HTML page with the plots gnuplot draws from them.
#include <filesystem>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"

namespace rowfire::autoplay {

// The lowest and highest figure over the seeds of one cell.
struct Spread {
  double min = 0.0, max = 0.0;
};

// One cell of the table: the runs of one level, upgrade state and policy.
struct BalanceRow {
  std::string level;  // the level entry ("3")
  Upgrades upgrades = Upgrades::Fresh;
  Policy policy = Policy::None;
  int runs = 0;    // runs that were played; those that could not be are `errors`
  int errors = 0;  // runs with result=error, left out of every figure
  double distance = 0.0, money = 0.0, guns = 0.0;
  Spread distance_spread, money_spread, guns_spread;
  double finish_time = -1.0;  // mean over the runs that reached the finish road; -1: none did
  double win_rate = 0.0;      // share of the runs that ended in a win
};

// Means and spreads per level, upgrade state and policy, in the order the runs first name them.
std::vector<BalanceRow> Summarise(const std::vector<AutoplayOutcome>& runs);

std::string CsvHeader();
std::string CsvLine(const AutoplayOutcome& run);
// The table as fixed-width text, one line per row under a header; each figure's mean with its
// spread over the seeds.
std::string TableText(const std::vector<BalanceRow>& rows);

// What the page says about how it was made, and the report it is compared with.
struct ReportContext {
  std::string command_line;  // as typed
  std::string commit;        // of the tree the runs played; empty: unknown
  std::string date;          // when the runs were played
  std::string baseline_dir;  // empty: no comparison
  std::vector<BalanceRow> baseline;
  std::string gnuplot;  // the program to run; empty looks for "gnuplot" on PATH
};

// Makes the report folder and checks that files can be written into it; the problem, or empty.
std::string PrepareReportFolder(const std::filesystem::path& dir);
// Reads an earlier report's balance.csv into its rows; false with the problem (file, line).
bool ReadBaseline(const std::filesystem::path& dir, std::vector<BalanceRow>& rows,
                  std::string& problem);

struct ReportFiles {
  bool ok = false;
  std::string error;     // what could not be written
  std::string no_plots;  // why the page has no plots; empty when it has them
};

// Writes DIR/balance.csv, DIR/plots/*.svg (when gnuplot runs) and DIR/index.html.
// `gnuplot` is the program to run; empty looks for "gnuplot" on PATH.
ReportFiles WriteReport(const std::filesystem::path& dir, const std::vector<AutoplayOutcome>& runs,
                        const std::string& gnuplot = "");
ReportFiles WriteReport(const std::filesystem::path& dir, const std::vector<AutoplayOutcome>& runs,
                        const ReportContext& context);

}  // namespace rowfire::autoplay
