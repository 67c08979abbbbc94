#include "autoplay/balance_report.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace rowfire::autoplay {
namespace {

namespace fs = std::filesystem;

struct Metric {
  const char* file;
  const char* title;
  double BalanceRow::*field;
};
const Metric kMetrics[] = {
    {"distance", "Distance reached on the finish road (units)", &BalanceRow::distance},
    {"money", "Money picked up in the run", &BalanceRow::money},
    {"guns", "Guns in the row at the finish road", &BalanceRow::guns},
    {"finish_time", "Time to the finish road (s)", &BalanceRow::finish_time},
};
constexpr Policy kPolicies[] = {Policy::None, Policy::Random, Policy::Best};

struct Sums {
  BalanceRow row;
  int reached = 0;
  double time = 0.0;
};

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path candidate = fs::path(dir.empty() ? "." : dir) / program;
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0)
      return candidate.string();
  }
  return "";
}

bool WriteFile(const fs::path& file, const std::string& text, ReportFiles& report) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (out.flush()) return true;
  report.error = "cannot write " + file.string();
  return false;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One line per level and upgrade state: its label, then the metric of each policy.
std::string PlotData(const std::vector<BalanceRow>& rows, const Metric& metric) {
  std::map<std::pair<std::string, int>, std::map<int, double>> cells;
  std::vector<std::pair<std::string, int>> order;
  for (const BalanceRow& r : rows) {
    const auto key = std::make_pair(r.level, static_cast<int>(r.upgrades));
    if (!cells.count(key)) order.push_back(key);
    cells[key][static_cast<int>(r.policy)] = std::max(r.*metric.field, 0.0);
  }
  std::string out;
  for (const auto& key : order) {
    out += fmt::format("L{}-{}", key.first, UpgradesName(static_cast<Upgrades>(key.second)));
    for (Policy p : kPolicies) out += fmt::format(" {:.3f}", cells[key][static_cast<int>(p)]);
    out += '\n';
  }
  return out;
}

std::string PlotScript(const fs::path& plots) {
  std::string gp;
  for (const Metric& m : kMetrics) {
    const std::string data = (plots / (std::string(m.file) + ".dat")).string();
    const std::string svg = (plots / (std::string(m.file) + ".svg")).string();
    gp += fmt::format(
        "set terminal svg size 1100,380 dynamic font 'DejaVu Sans,11' background '#ffffff'\n"
        "set output '{}'\nset title '{}'\nset style data histograms\n"
        "set style histogram clustered gap 1\nset style fill solid 0.85 border -1\n"
        "set boxwidth 0.9\nset xtics rotate by -45 scale 0 font ',9'\nset grid ytics\n"
        "set yrange [0:*]\nset key outside right top\n"
        "plot '{}' using 2:xtic(1) title 'none' lc rgb '#9e9e9e', "
        "'' using 3 title 'random' lc rgb '#f0a030', '' using 4 title 'best' lc rgb '#2a7ab9'\n"
        "unset output\n",
        svg, m.title, data);
  }
  return gp;
}

// Draws the plots; the reason when it could not.
std::string DrawPlots(const fs::path& plots, const std::vector<BalanceRow>& rows,
                      const std::string& gnuplot, ReportFiles& report) {
  const std::string program = gnuplot.empty() ? FindOnPath("gnuplot") : gnuplot;
  if (program.empty() || access(program.c_str(), X_OK) != 0)
    return "gnuplot is not installed (Debian package gnuplot-nox), so this page has no plots; "
           "the table and balance.csv hold every figure.";
  for (const Metric& m : kMetrics)
    if (!WriteFile(plots / (std::string(m.file) + ".dat"), PlotData(rows, m), report))
      return report.error;
  const fs::path script = plots / "plots.gp";
  if (!WriteFile(script, PlotScript(plots), report)) return report.error;
  const fs::path log = plots / "gnuplot.log";
  const std::string command =
      Quote(program) + " " + Quote(script.string()) + " >" + Quote(log.string()) + " 2>&1";
  if (std::system(command.c_str()) != 0)
    return "gnuplot failed (see plots/gnuplot.log), so this page has no plots.";
  return "";
}

std::string Html(const std::vector<BalanceRow>& rows, const fs::path& plots,
                 const std::string& no_plots, size_t run_count) {
  std::string html =
      "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Rowfire balance</title>\n"
      "<style>body{font-family:sans-serif;margin:2em;max-width:1200px}"
      "pre{background:#f4f4f4;padding:1em;overflow-x:auto}</style></head><body>\n"
      "<h1>Rowfire balance</h1>\n";
  html += fmt::format(
      "<p>{} autopilot runs: every level of the level order, upgrade states fresh, mid and late, "
      "policies none, random and best side by side. Every run is a line of "
      "<a href=\"balance.csv\">balance.csv</a>.</p>\n",
      run_count);
  if (!no_plots.empty()) html += "<p><strong>" + no_plots + "</strong></p>\n";
  for (const Metric& m : kMetrics) {
    if (!no_plots.empty()) break;
    const std::string svg = ReadFile(plots / (std::string(m.file) + ".svg"));
    const size_t start = svg.find("<svg");  // the XML prologue has no place inside HTML
    html += (start == std::string::npos ? svg : svg.substr(start)) + "\n";
  }
  html += "<h2>Means per level, upgrade state and policy</h2>\n<pre>" + TableText(rows) +
          "</pre>\n</body></html>\n";
  return html;
}

}  // namespace

std::vector<BalanceRow> Summarise(const std::vector<AutoplayOutcome>& runs) {
  std::vector<Sums> sums;
  for (const AutoplayOutcome& o : runs) {
    auto it = std::find_if(sums.begin(), sums.end(), [&](const Sums& s) {
      return s.row.level == o.level_file && s.row.upgrades == o.options.upgrades &&
             s.row.policy == o.options.policy;
    });
    if (it == sums.end()) {
      sums.push_back({});
      it = sums.end() - 1;
      it->row.level = o.level_file;
      it->row.upgrades = o.options.upgrades;
      it->row.policy = o.options.policy;
    }
    BalanceRow& r = it->row;
    ++r.runs;
    r.distance += o.distance;
    r.money += o.money;
    r.guns += o.guns;
    r.win_rate += o.result == "won" ? 1.0 : 0.0;
    if (o.finish_time >= 0.0f) ++it->reached, it->time += o.finish_time;
  }
  std::vector<BalanceRow> rows;
  for (Sums& s : sums) {
    BalanceRow r = s.row;
    const double n = r.runs;
    r.distance /= n, r.money /= n, r.guns /= n, r.win_rate /= n;
    r.finish_time = s.reached ? s.time / s.reached : -1.0;
    rows.push_back(r);
  }
  return rows;
}

std::string CsvHeader() {
  return "level,level_file,policy,upgrades,seed,result,finish_time_s,distance,walls,money,payout,"
         "guns,frames";
}

std::string CsvLine(const AutoplayOutcome& o) {
  return fmt::format("{},{},{},{},{},{},{:.2f},{:.2f},{},{:.0f},{:.0f},{},{}", o.options.level,
                     o.level_file, PolicyName(o.options.policy), UpgradesName(o.options.upgrades),
                     o.options.seed, o.result, o.finish_time, o.distance, o.walls, o.money,
                     o.payout, o.guns, o.frames);
}

std::string TableText(const std::vector<BalanceRow>& rows) {
  std::string out =
      fmt::format("{:<6} {:<8} {:<7} {:>4} {:>9} {:>8} {:>6} {:>7} {:>5}\n", "level", "upgrades",
                  "policy", "runs", "distance", "money", "guns", "time_s", "won");
  for (const BalanceRow& r : rows)
    out += fmt::format(
        "{:<6} {:<8} {:<7} {:>4} {:>9.1f} {:>8.0f} {:>6.1f} {:>7} {:>4.0f}%\n", r.level,
        UpgradesName(r.upgrades), PolicyName(r.policy), r.runs, r.distance, r.money, r.guns,
        r.finish_time < 0.0 ? std::string("-") : fmt::format("{:.1f}", r.finish_time),
        100.0 * r.win_rate);
  return out;
}

ReportFiles WriteReport(const fs::path& dir, const std::vector<AutoplayOutcome>& runs,
                        const std::string& gnuplot) {
  ReportFiles report;
  std::error_code ec;
  const fs::path plots = dir / "plots";
  fs::create_directories(plots, ec);
  if (ec) {
    report.error = "cannot make the folder " + plots.string() + ": " + ec.message();
    return report;
  }
  std::string csv = CsvHeader() + "\n";
  for (const AutoplayOutcome& o : runs) csv += CsvLine(o) + "\n";
  if (!WriteFile(dir / "balance.csv", csv, report)) return report;
  const std::vector<BalanceRow> rows = Summarise(runs);
  report.no_plots = DrawPlots(plots, rows, gnuplot, report);
  if (!WriteFile(dir / "index.html", Html(rows, plots, report.no_plots, runs.size()), report))
    return report;
  report.ok = true;
  return report;
}

}  // namespace rowfire::autoplay
