/*
 * Turns autopilot runs into a report folder: a CSV of every run, plots drawn by gnuplot and an
 * HTML page that embeds them. WriteReport saves the CSV, averages the runs with Summarise, draws
 * the plots and builds the page last, because the page reads the finished SVG files or states why
 * there are none. ReadBaseline goes the other way, turning an earlier CSV back into runs and
 * passing them to the same Summarise, so both sides of the comparison are averaged alike.
 * PrepareReportFolder tests beforehand that the folder takes files.
 */
#include "autoplay/balance_report.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace rowfire::autoplay {
namespace {

namespace fs = std::filesystem;

// One plotted figure: the base name of its .dat and .svg files, its title, and a member pointer to
// the value in a row. A new entry in the table below gets its own plot; if it has a spread,
// SpreadOf must know it too.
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
// This order fixes the columns of the plot data: none in 2-4, random in 5-7, best in 8-10.
// PlotScript names those numbers, so the two must change together.
constexpr Policy kPolicies[] = {Policy::None, Policy::Random, Policy::Best};

// A row being built: its distance, money, guns and win rate hold totals until Summarise divides
// them. The time is summed apart, because only the runs that reached the finish road count towards
// its mean.
struct Sums {
  BalanceRow row;
  int reached = 0;
  double time = 0.0;
};

// The first value sets both ends, so whatever the spread held before has no effect: 12 and then 9
// give 12-12 and then 9-12.
void Widen(Spread& spread, double value, bool first) {
  spread.min = first ? value : std::min(spread.min, value);
  spread.max = first ? value : std::max(spread.max, value);
}

// "12.5 (10-15)": the mean, then the spread over the seeds when there is one.
std::string WithSpread(double mean, const Spread& spread, int runs, const char* format) {
  std::string text = fmt::format(fmt::runtime(format), mean);
  // A single run, or runs that all agree, show the mean alone.
  if (runs > 1 && spread.max > spread.min)
    text += fmt::format(" ({}-{})", fmt::format(fmt::runtime(format), spread.min),
                        fmt::format(fmt::runtime(format), spread.max));
  return text;
}

// Quotes for a POSIX shell, where only the single quote itself is special inside single quotes.
// Each one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // An empty entry in PATH means the current directory. The regular-file test is needed because
    // directories can pass the execute check too.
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
  // Flushing before the result is judged brings out errors that buffering would hide, such as a
  // full disk. A failed open ends up here as well.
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

// Null means the metric has no spread, and PlotData then uses the mean for both ends.
const Spread* SpreadOf(const BalanceRow& row, const Metric& metric) {
  if (metric.field == &BalanceRow::distance) return &row.distance_spread;
  if (metric.field == &BalanceRow::money) return &row.money_spread;
  if (metric.field == &BalanceRow::guns) return &row.guns_spread;
  return nullptr;
}

// One line per level and upgrade state: its label, then the mean, lowest and highest of the
// metric for each policy (the time has no spread: its low and high are the mean).
std::string PlotData(const std::vector<BalanceRow>& rows, const Metric& metric) {
  // The map sorts its keys as text, which puts level "10" before "2", so order keeps the sequence
  // in which the rows came.
  std::map<std::pair<std::string, int>, std::map<int, std::string>> cells;
  std::vector<std::pair<std::string, int>> order;
  for (const BalanceRow& r : rows) {
    const auto key = std::make_pair(r.level, static_cast<int>(r.upgrades));
    // Has to come before cells[key] below, which creates the entry and would make every key look
    // known.
    if (!cells.count(key)) order.push_back(key);
    // A finish time of -1, meaning never reached, is plotted as 0.
    const double mean = std::max(r.*metric.field, 0.0);
    const Spread* spread = SpreadOf(r, metric);
    cells[key][static_cast<int>(r.policy)] = fmt::format(
        " {:.3f} {:.3f} {:.3f}", mean, spread ? spread->min : mean, spread ? spread->max : mean);
  }
  std::string out;
  for (const auto& key : order) {
    out += fmt::format("L{}-{}", key.first, UpgradesName(static_cast<Upgrades>(key.second)));
    for (Policy p : kPolicies) {
      // A policy without a row gives an empty string here; three zeros take its place so that the
      // policies after it keep their column numbers.
      const auto& cell = cells[key][static_cast<int>(p)];
      out += cell.empty() ? " 0 0 0" : cell;
    }
    out += '\n';
  }
  return out;
}

// Vertical lines between the levels, whose groups of upgrade states sit side by side.
std::string LevelSeparators(const std::vector<BalanceRow>& rows) {
  std::vector<std::string> groups;  // one label per level and upgrade state, in plot order
  for (const BalanceRow& r : rows) {
    // The same grouping, in the same first-seen order, as PlotData; a different order would put
    // the lines between the wrong bars.
    const std::string key = r.level + "/" + UpgradesName(r.upgrades);
    if (std::find(groups.begin(), groups.end(), key) == groups.end()) groups.push_back(key);
  }
  std::string gp = "unset arrow\n";
  // Histogram groups stand at 0, 1, 2 and so on, so the border before group i is at i - 0.5. With
  // three upgrade states per level, the first line is at 2.5.
  for (size_t i = 1; i < groups.size(); ++i)
    if (groups[i].substr(0, groups[i].find('/')) !=
        groups[i - 1].substr(0, groups[i - 1].find('/')))
      gp += fmt::format(
          "set arrow from {:.1f}, graph 0 to {:.1f}, graph 1 nohead lc rgb '#606060' "
          "lw 1.5 dt 2\n",
          i - 0.5, i - 0.5);
  return gp;
}

std::string PlotScript(const fs::path& plots, const std::vector<BalanceRow>& rows) {
  std::string gp = LevelSeparators(rows);
  // Each metric sets its own output and unsets it at the end, which makes gnuplot finish and close
  // that SVG before it starts the next.
  for (const Metric& m : kMetrics) {
    const std::string data = (plots / (std::string(m.file) + ".dat")).string();
    const std::string svg = (plots / (std::string(m.file) + ".svg")).string();
    // The offsets leave a sixth of the plot's height above the tallest bar; the error bars are
    // the lowest and highest run over the seeds.
    gp += fmt::format(
        "set terminal svg size 1100,420 dynamic font 'DejaVu Sans,11' background '#ffffff'\n"
        "set output '{}'\nset title '{}'\nset style data histograms\n"
        "set style histogram errorbars gap 1 lw 1\nset style fill solid 0.85 border -1\n"
        "set boxwidth 0.9\nset xtics rotate by -45 scale 0 font ',9'\nset grid ytics\n"
        "set yrange [0:*]\nset offsets 0, 0, graph 0.18, 0\nset key outside right top\n"
        "set bmargin 6\n"
        "plot '{}' using 2:3:4:xtic(1) title 'none' lc rgb '#9e9e9e', "
        "'' using 5:6:7 title 'random' lc rgb '#f0a030', '' using 8:9:10 title 'best' lc rgb "
        "'#2a7ab9'\n"
        "unset output\n",
        svg, m.title, data);
  }
  return gp;
}

// Draws the plots; the reason when it could not.
std::string DrawPlots(const fs::path& plots, const std::vector<BalanceRow>& rows,
                      const std::string& gnuplot, ReportFiles& report) {
  // A given program is taken as a path and not searched for; only an empty one leads to a look
  // through PATH.
  const std::string program = gnuplot.empty() ? FindOnPath("gnuplot") : gnuplot;
  if (program.empty() || access(program.c_str(), X_OK) != 0)
    return "gnuplot is not installed (Debian package gnuplot-nox), so this page has no plots; "
           "the table and balance.csv hold every figure.";
  for (const Metric& m : kMetrics)
    if (!WriteFile(plots / (std::string(m.file) + ".dat"), PlotData(rows, m), report))
      return report.error;
  const fs::path script = plots / "plots.gp";
  if (!WriteFile(script, PlotScript(plots, rows), report)) return report.error;
  const fs::path log = plots / "gnuplot.log";
  // Both output streams go into the log, which the failure message below points to.
  const std::string command =
      Quote(program) + " " + Quote(script.string()) + " >" + Quote(log.string()) + " 2>&1";
  if (std::system(command.c_str()) != 0)
    return "gnuplot failed (see plots/gnuplot.log), so this page has no plots.";
  // Empty means the plots were drawn; Html embeds them only in that case.
  return "";
}

// Enough for text between tags, which is where the page uses it. Quotes pass unchanged, so it does
// not suit attribute values.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else
      out += c;
  }
  return out;
}

std::string Made(const ReportContext& context) {
  return fmt::format(
      "<p class=\"made\">Made {} from commit <code>{}</code> by <code>{}</code>.</p>\n",
      Escaped(context.date.empty() ? "at an unknown date" : "on " + context.date),
      Escaped(context.commit.empty() ? "unknown" : context.commit),
      Escaped(context.command_line.empty() ? "rowfire balance" : context.command_line));
}

std::string ErrorsNote(const std::vector<AutoplayOutcome>& runs) {
  std::string list;
  size_t count = 0;
  for (const AutoplayOutcome& o : runs) {
    if (o.result != "error") continue;
    // The count goes on after the list stops: 12 failed runs give ten items, a closing item that
    // points to the CSV, and the true total in the heading.
    if (++count <= 10)
      list += fmt::format("<li>level {} ({}), {} {} seed {}: {}</li>\n", o.options.level,
                          Escaped(o.level_path.empty() ? "no file" : o.level_path),
                          UpgradesName(o.options.upgrades), PolicyName(o.options.policy),
                          o.options.seed, Escaped(o.error));
  }
  if (!count) return "";
  return fmt::format(
      "<p class=\"errors\"><strong>{} of {} runs could not be played</strong> and are left out "
      "of every figure:</p>\n<ul>\n{}{}</ul>\n",
      count, runs.size(), list, count > 10 ? "<li>... (every one in balance.csv)</li>\n" : "");
}

// Null when that level, upgrade state and policy have no row.
const BalanceRow* Find(const std::vector<BalanceRow>& rows, const BalanceRow& like) {
  for (const BalanceRow& r : rows)
    if (r.level == like.level && r.upgrades == like.upgrades && r.policy == like.policy) return &r;
  return nullptr;
}

// A cell of the comparison: today's mean beside the baseline's, marked when the baseline mean
// falls outside today's spread over the seeds (a change larger than the seeds explain).
std::string CompareCell(double today, const Spread* spread, double before) {
  const double diff = today - before;
  // The CSV keeps two decimals: a difference below its rounding is no change.
  const double tolerance = 0.05 + 0.005 * std::abs(before);
  // Take a mean of 41 with a spread of 38-45 and a baseline of 37: the tolerance is 0.235, 37 lies
  // below 37.765, and the cell is marked up by 4.0. Without a spread, as for the won share, a
  // fixed 5 points decides: 50 to 60 is marked, 50 to 53 is not.
  const bool outside = spread
                           ? (before < spread->min - tolerance || before > spread->max + tolerance)
                           : std::abs(diff) > 5.0;
  const bool moved = outside && std::abs(diff) > tolerance;
  const char* cls = !moved ? "same" : diff > 0 ? "up" : "down";
  return fmt::format("<td class=\"{}\">{:.1f}</td><td>{:.1f}</td><td class=\"{}\">{}{:+.1f}</td>",
                     cls, today, before, cls,
                     !moved     ? ""
                     : diff > 0 ? "&#9650; "
                                : "&#9660; ",
                     diff);
}

std::string BaselineTable(const std::vector<BalanceRow>& rows, const ReportContext& context) {
  // No baseline folder, no section: the page simply goes on to the means.
  if (context.baseline_dir.empty()) return "";
  std::string html = fmt::format(
      "<h2>Against the baseline <code>{}</code></h2>\n<p>Each figure: today, the baseline, the "
      "difference. <span class=\"up\">&#9650;</span> / <span class=\"down\">&#9660;</span> "
      "mark a baseline mean outside today's lowest to highest run over the seeds (for the won "
      "share, a change of more than 5 points).</p>\n<table>\n<tr><th>level</th><th>upgrades</th>"
      "<th>policy</th><th colspan=3>distance</th><th colspan=3>money</th><th colspan=3>guns</th>"
      "<th colspan=3>won %</th></tr>\n",
      Escaped(context.baseline_dir));
  // Today's rows lead, so a combination found only in the baseline does not appear.
  for (const BalanceRow& r : rows) {
    html += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td>", Escaped(r.level),
                        UpgradesName(r.upgrades), PolicyName(r.policy));
    const BalanceRow* b = Find(context.baseline, r);
    if (!b) {
      // Twelve columns are the four figures times three cells each.
      html += "<td colspan=12>not in the baseline</td></tr>\n";
      continue;
    }
    // The shares are scaled to percent first, because the fixed limit in CompareCell is in points.
    html += CompareCell(r.distance, &r.distance_spread, b->distance) +
            CompareCell(r.money, &r.money_spread, b->money) +
            CompareCell(r.guns, &r.guns_spread, b->guns) +
            CompareCell(100.0 * r.win_rate, nullptr, 100.0 * b->win_rate) + "</tr>\n";
  }
  return html + "</table>\n";
}

std::string Html(const std::vector<BalanceRow>& rows, const fs::path& plots,
                 const std::string& no_plots, const std::vector<AutoplayOutcome>& runs,
                 const ReportContext& context) {
  std::string html =
      "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Rowfire balance</title>\n"
      "<style>body{font-family:sans-serif;margin:2em;max-width:1200px}"
      "pre{background:#f4f4f4;padding:1em;overflow-x:auto}"
      "table{border-collapse:collapse;font-size:13px}td,th{border:1px solid #ccc;padding:2px 6px;"
      "text-align:right}.up{background:#d8f0d8;font-weight:bold}.down{background:#f6d6d6;"
      "font-weight:bold}.made{color:#444}.errors{color:#a00000}</style></head><body>\n"
      "<h1>Rowfire balance</h1>\n";
  html += Made(context);
  html += fmt::format(
      "<p>{} autopilot runs: every level of the level order, upgrade states fresh, mid and late, "
      "policies none, random and best side by side; the bars are the means, the whiskers the "
      "lowest and highest run over the seeds. Every run is a line of "
      "<a href=\"balance.csv\">balance.csv</a>.</p>\n",
      runs.size());
  html += ErrorsNote(runs);
  if (!no_plots.empty()) html += "<p><strong>" + no_plots + "</strong></p>\n";
  for (const Metric& m : kMetrics) {
    // One reason drops every plot, so SVG files left in the folder by an earlier report do not get
    // shown as today's.
    if (!no_plots.empty()) break;
    const std::string svg = ReadFile(plots / (std::string(m.file) + ".svg"));
    const size_t start = svg.find("<svg");  // the XML prologue has no place inside HTML
    html += (start == std::string::npos ? svg : svg.substr(start)) + "\n";
  }
  html += BaselineTable(rows, context);
  html +=
      "<h2>Means per level, upgrade state and policy (lowest-highest over the seeds)</h2>\n"
      "<pre>" +
      TableText(rows) + "</pre>\n</body></html>\n";
  return html;
}

}  // namespace

// Rows come out in the order in which their combinations first appear in the runs; the table, the
// plots and the separators all follow it.
std::vector<BalanceRow> Summarise(const std::vector<AutoplayOutcome>& runs) {
  std::vector<Sums> sums;
  for (const AutoplayOutcome& o : runs) {
    auto it = std::find_if(sums.begin(), sums.end(), [&](const Sums& s) {
      // Grouped by the level entry that was played, not by the position asked for, so two
      // positions that led to the same entry share a row. ReadRun fills in only the entry, so a
      // baseline depends on this as well.
      return s.row.level == o.level_file && s.row.upgrades == o.options.upgrades &&
             s.row.policy == o.options.policy;
    });
    if (it == sums.end()) {
      sums.push_back({});
      // Taken again because push_back may move the elements and invalidate the old iterator.
      it = sums.end() - 1;
      it->row.level = o.level_file;
      it->row.upgrades = o.options.upgrades;
      it->row.policy = o.options.policy;
    }
    BalanceRow& r = it->row;
    // The row exists by now, so a combination whose runs all failed still shows up, with 0 runs
    // and its error count.
    if (o.result == "error") {
      ++r.errors;
      continue;
    }
    // The increment returns the old count, so first holds for the first played run only, not for
    // failed ones before it.
    const bool first = r.runs++ == 0;
    r.distance += o.distance;
    r.money += o.money;
    r.guns += o.guns;
    Widen(r.distance_spread, o.distance, first);
    Widen(r.money_spread, o.money, first);
    Widen(r.guns_spread, o.guns, first);
    r.win_rate += o.result == "won" ? 1.0 : 0.0;
    // With finish times of 20 s, 30 s and one run that never arrived, the mean is 25 s.
    if (o.finish_time >= 0.0f) ++it->reached, it->time += o.finish_time;
  }
  std::vector<BalanceRow> rows;
  for (Sums& s : sums) {
    BalanceRow r = s.row;
    // At least 1, so that a row of errors alone shows zeros rather than the result of 0 / 0.
    const double n = std::max(r.runs, 1);
    r.distance /= n, r.money /= n, r.guns /= n, r.win_rate /= n;
    r.finish_time = s.reached ? s.time / s.reached : -1.0;
    rows.push_back(r);
  }
  return rows;
}

// The names must stay in the order in which CsvLine writes the values. ReadRun looks columns up by
// name, so adding or moving one keeps older reports readable, while renaming one it needs does
// not.
std::string CsvHeader() {
  return "level,level_file,policy,upgrades,seed,result,finish_time_s,distance,walls,money,payout,"
         "guns,frames,level_path,pick,reason";
}

std::string CsvLine(const AutoplayOutcome& o) {
  std::string reason;
  // Only the reason is quoted, with its inner quotes doubled as CsvFields expects. The other
  // fields are written bare and count on holding no comma.
  for (char c : o.error) reason += c == '"' ? std::string("\"\"") : std::string(1, c);
  return fmt::format("{},{},{},{},{},{},{:.2f},{:.2f},{},{:.0f},{:.0f},{},{},{},{},\"{}\"",
                     o.options.level, o.level_file, PolicyName(o.options.policy),
                     UpgradesName(o.options.upgrades), o.options.seed, o.result, o.finish_time,
                     o.distance, o.walls, o.money, o.payout, o.guns, o.frames, o.level_path, o.pick,
                     reason);
}

std::string TableText(const std::vector<BalanceRow>& rows) {
  // The widths repeat those of the row format below and must change with them; the last column is
  // 4 plus the percent sign there, 5 here.
  std::string out = fmt::format("{:<6} {:<8} {:<7} {:>4} {:>6} {:>19} {:>17} {:>13} {:>7} {:>5}\n",
                                "level", "upgrades", "policy", "runs", "errors", "distance",
                                "money", "guns", "time_s", "won");
  for (const BalanceRow& r : rows)
    out +=
        fmt::format("{:<6} {:<8} {:<7} {:>4} {:>6} {:>19} {:>17} {:>13} {:>7} {:>4.0f}%\n", r.level,
                    UpgradesName(r.upgrades), PolicyName(r.policy), r.runs, r.errors,
                    WithSpread(r.distance, r.distance_spread, r.runs, "{:.1f}"),
                    WithSpread(r.money, r.money_spread, r.runs, "{:.0f}"),
                    WithSpread(r.guns, r.guns_spread, r.runs, "{:.1f}"),
                    r.finish_time < 0.0 ? std::string("-") : fmt::format("{:.1f}", r.finish_time),
                    100.0 * r.win_rate);
  return out;
}

// Returns an empty string when the folder can be used, otherwise the reason.
std::string PrepareReportFolder(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir / "plots", ec);
  if (ec) return "cannot make the folder " + (dir / "plots").string() + ": " + ec.message();
  // Making the folder also succeeds when it already exists, even if it is read-only, so a one-byte
  // file tests whether it can be written.
  const fs::path probe = dir / ".write_check";
  {
    // The inner block closes the stream before the probe is removed.
    std::ofstream out(probe, std::ios::binary);
    if (!(out << "x").flush()) return "cannot write files into " + dir.string();
  }
  fs::remove(probe, ec);
  return "";
}

namespace {

// The fields of one CSV line; a quoted field may hold commas and doubled quotes.
std::vector<std::string> CsvFields(const std::string& line) {
  // Starts with one field, so there is always a last one to append to, and n separating commas
  // give n + 1 fields.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Tested before the single quote, or a doubled one would close the field and open it again and
    // the quote would be lost. The field "a ""b"", c" reads as a "b", c.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"', ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The whole text has to be a finite number: "12x", an empty text, "inf" and "nan" are refused.
bool ParseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
}

// One run of an earlier report's CSV, by the header's column names.
bool ReadRun(const std::vector<std::string>& header, const std::vector<std::string>& fields,
             AutoplayOutcome& o, std::string& problem) {
  // Null when the header lacks the name or this line is too short to reach its column.
  auto field = [&](const char* name) -> const std::string* {
    auto it = std::find(header.begin(), header.end(), name);
    if (it == header.end() || static_cast<size_t>(it - header.begin()) >= fields.size())
      return nullptr;
    return &fields[static_cast<size_t>(it - header.begin())];
  };
  const std::string* level = field("level_file");
  const std::string* policy = field("policy");
  const std::string* upgrades = field("upgrades");
  const std::string* result = field("result");
  // The comma operator stores the problem and then yields false; the other refusals below work the
  // same way.
  if (!level || !policy || !upgrades || !result) return problem = "a column is missing", false;
  o.level_file = *level;
  o.result = *result;
  if (!ParsePolicy(*policy, o.options.policy)) return problem = "policy \"" + *policy + "\"", false;
  if (!ParseUpgrades(*upgrades, o.options.upgrades))
    return problem = "upgrades \"" + *upgrades + "\"", false;
  // The order matters: values is read back by position below.
  const char* numbers[] = {"distance", "money", "guns", "finish_time_s"};
  double values[4] = {};
  for (size_t i = 0; i < 4; ++i) {
    const std::string* text = field(numbers[i]);
    if (!text || !ParseNumber(*text, values[i]))
      return problem = std::string("column ") + numbers[i] + " is not a number", false;
  }
  o.distance = static_cast<float>(values[0]);
  o.money = static_cast<float>(values[1]);
  o.guns = static_cast<int>(values[2]);
  o.finish_time = static_cast<float>(values[3]);
  return true;
}

}  // namespace

// rows is assigned only on success. One bad line refuses the whole baseline, since means over part
// of the runs would show differences that are not there.
bool ReadBaseline(const fs::path& dir, std::vector<BalanceRow>& rows, std::string& problem) {
  const fs::path file = dir / "balance.csv";
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line))
    return problem = "cannot read " + file.string() + " (an earlier report's folder)", false;
  const std::vector<std::string> header = CsvFields(line);
  std::vector<AutoplayOutcome> runs;
  for (int number = 2; std::getline(in, line); ++number) {
    if (line.empty()) continue;
    AutoplayOutcome o;
    std::string why;
    if (!ReadRun(header, CsvFields(line), o, why))
      return problem = file.string() + " line " + std::to_string(number) + ": " + why, false;
    runs.push_back(o);
  }
  if (runs.empty()) return problem = file.string() + " holds no runs", false;
  rows = Summarise(runs);
  return true;
}

// Shorthand for a report without a baseline; the rest of the context keeps its defaults.
ReportFiles WriteReport(const fs::path& dir, const std::vector<AutoplayOutcome>& runs,
                        const std::string& gnuplot) {
  ReportContext context;
  context.gnuplot = gnuplot;
  return WriteReport(dir, runs, context);
}

ReportFiles WriteReport(const fs::path& dir, const std::vector<AutoplayOutcome>& runs,
                        const ReportContext& context) {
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
  // Saved before any drawing, so the figures are on disk even if gnuplot or the page fails.
  if (!WriteFile(dir / "balance.csv", csv, report)) return report;
  const std::vector<BalanceRow> rows = Summarise(runs);
  // A failed drawing does not end the report: the reason goes into the page in place of the plots.
  report.no_plots = DrawPlots(plots, rows, context.gnuplot, report);
  if (!WriteFile(dir / "index.html", Html(rows, plots, report.no_plots, runs, context), report))
    return report;
  // Set only here, so each early return above leaves a report that is not marked ok.
  report.ok = true;
  return report;
}

}  // namespace rowfire::autoplay
