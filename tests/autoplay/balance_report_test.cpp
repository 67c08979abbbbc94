// The balancing report from a handful of made-up outcomes: the means of the table, the CSV, and
// the page with and without gnuplot.
#include "autoplay/balance_report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/temp_dir.h"

namespace rowfire::autoplay {
namespace {

// Feeds hand-made outcomes to the report code, so the expected figures can be worked out on paper
// and no level is played. Runs supplies the same four outcomes to every test; they go through
// Summarise and TableText directly, or through WriteReport into a temporary folder whose files are
// read back.
AutoplayOutcome Outcome(const char* level, Policy policy, Upgrades upgrades, const char* result,
                        float distance, float money, int guns, float finish_time) {
  AutoplayOutcome o;
  o.level_file = level;
  o.options.policy = policy;
  o.options.upgrades = upgrades;
  o.result = result;
  o.distance = distance;
  o.money = money;
  o.guns = guns;
  o.finish_time = finish_time;
  return o;
}

// Four runs make three cells: the first and third share level, policy and upgrades. The timeout
// carries a finish time of -1, meaning it never got there.
std::vector<AutoplayOutcome> Runs() {
  return {Outcome("1", Policy::None, Upgrades::Fresh, "won", 10, 100, 2, 30),
          Outcome("1", Policy::Best, Upgrades::Fresh, "won", 40, 300, 5, 31),
          Outcome("1", Policy::None, Upgrades::Fresh, "timeout", 0, 20, 0, -1),
          Outcome("2", Policy::None, Upgrades::Late, "won", 50, 500, 3, 40)};
}

// A file that cannot be opened yields an empty string, so a missing file shows up as a failed
// search in the caller.
std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(BalanceReportTest, TheTableHoldsTheMeansOfEachCell) {
  const auto rows = Summarise(Runs());
  // Fatal on a mismatch, because the rows are indexed up to 2 below.
  ASSERT_EQ(rows.size(), 3u);
  const BalanceRow& none = rows[0];
  EXPECT_EQ(none.level, "1");
  EXPECT_EQ(none.policy, Policy::None);
  EXPECT_EQ(none.runs, 2);
  // Means over both runs, the timeout included: distance (10 + 0) / 2 = 5, money (100 + 20) / 2 =
  // 60, guns (2 + 0) / 2 = 1.
  EXPECT_DOUBLE_EQ(none.distance, 5.0);
  EXPECT_DOUBLE_EQ(none.money, 60.0);
  EXPECT_DOUBLE_EQ(none.guns, 1.0);
  EXPECT_DOUBLE_EQ(none.finish_time, 30.0);  // only the run that got there counts
  EXPECT_DOUBLE_EQ(none.win_rate, 0.5);
  EXPECT_EQ(rows[1].policy, Policy::Best);
  EXPECT_EQ(rows[2].upgrades, Upgrades::Late);
  const std::string table = TableText(rows);
  EXPECT_NE(table.find("50%"), std::string::npos) << table;
}

TEST(BalanceReportTest, WithoutGnuplotThePageSaysWhyAndTheFiguresAreStillWritten) {
  rf::testing::TempDir dir;
  const ReportFiles report = WriteReport(dir.path(), Runs(), "/nonexistent/gnuplot");
  ASSERT_TRUE(report.ok) << report.error;
  EXPECT_NE(report.no_plots.find("gnuplot"), std::string::npos);
  const std::string csv = Read(dir / "balance.csv");
  // rfind from position 0 can match only at the start, so the header has to be the first line.
  EXPECT_EQ(csv.rfind(CsvHeader() + "\n", 0), 0u);
  // One header line plus one line for each of the four runs; a CSV of cells would have only four
  // lines.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5);
  const std::string page = Read(dir / "index.html");
  EXPECT_NE(page.find(report.no_plots), std::string::npos);
  EXPECT_EQ(page.find("<svg"), std::string::npos);
  EXPECT_NE(page.find(TableText(Summarise(Runs()))), std::string::npos);
}

TEST(BalanceReportTest, WithGnuplotThePageCarriesAPlotPerFigure) {
  if (!std::filesystem::exists("/usr/bin/gnuplot")) GTEST_SKIP() << "gnuplot is not installed";
  rf::testing::TempDir dir;
  const ReportFiles report = WriteReport(dir.path(), Runs(), "/usr/bin/gnuplot");
  ASSERT_TRUE(report.ok) << report.error;
  EXPECT_EQ(report.no_plots, "");
  const std::string page = Read(dir / "index.html");
  size_t plots = 0;
  // Restarting one character past the last match keeps the loop from finding the same tag again.
  for (size_t at = page.find("<svg"); at != std::string::npos; at = page.find("<svg", at + 1))
    ++plots;
  EXPECT_EQ(plots, 4u);
  // An XML declaration belongs at the head of a standalone SVG file, not in the middle of an HTML
  // page.
  EXPECT_EQ(page.find("<?xml"), std::string::npos);
}

TEST(BalanceReportTest, AFolderThatCannotBeMadeIsReported) {
  rf::testing::TempDir dir;
  // A regular file takes the path where the report folder should go. The temporary stream closes
  // at the end of the statement, so the file is there before WriteReport runs.
  std::ofstream(dir / "file") << "x";
  const ReportFiles report = WriteReport(dir / "file", Runs(), "/nonexistent/gnuplot");
  EXPECT_FALSE(report.ok);
  EXPECT_NE(report.error.find("file"), std::string::npos);
}

}  // namespace
}  // namespace rowfire::autoplay
