#pragma once
// The balancing report over many autopilot runs: the CSV of every run, the table of means per
// level, upgrade state and policy, and an HTML page with the plots gnuplot draws from them.
#include <filesystem>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"

namespace rowfire::autoplay {

// One cell of the table: the runs of one level, upgrade state and policy.
struct BalanceRow {
  std::string level;  // the level entry ("3")
  Upgrades upgrades = Upgrades::Fresh;
  Policy policy = Policy::None;
  int runs = 0;
  double distance = 0.0, money = 0.0, guns = 0.0;
  double finish_time = -1.0;  // mean over the runs that reached the finish road; -1: none did
  double win_rate = 0.0;      // share of the runs that ended in a win
};

// Means per level, upgrade state and policy, in the order the runs first name them.
std::vector<BalanceRow> Summarise(const std::vector<AutoplayOutcome>& runs);

std::string CsvHeader();
std::string CsvLine(const AutoplayOutcome& run);
// The table as fixed-width text, one line per row under a header.
std::string TableText(const std::vector<BalanceRow>& rows);

struct ReportFiles {
  bool ok = false;
  std::string error;     // what could not be written
  std::string no_plots;  // why the page has no plots; empty when it has them
};

// Writes DIR/balance.csv, DIR/plots/*.svg (when gnuplot runs) and DIR/index.html.
// `gnuplot` is the program to run; empty looks for "gnuplot" on PATH.
ReportFiles WriteReport(const std::filesystem::path& dir, const std::vector<AutoplayOutcome>& runs,
                        const std::string& gnuplot = "");

}  // namespace rowfire::autoplay
