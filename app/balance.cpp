// rowfire balance [--runs K] [--out DIR] [--jobs J] [--levels LIST]: the autopilot over every
// level of the level order x upgrade states x policies x K seeds, then the report. The game's
// managers are per-process singletons, so each run gets a process of its own (forked), J at a
// time; a child sends its outcome back as one line through a pipe.
#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <set>
#include <sstream>

#include "app/commands.h"
#include "app/options.h"
#include "autoplay/autoplay.h"
#include "autoplay/balance_report.h"
#include "framework/dp_manager.h"
#include "framework/ex_level_manager.h"
#include "game/game_host.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace rowfire::app {
namespace {

using autoplay::AutoplayOptions;
using autoplay::AutoplayOutcome;

constexpr const char* kUsage =
    "usage: rowfire balance [--runs K] [--out DIR] [--jobs J] [--levels N,N,...] "
    "[--baseline DIR]\n";

int Refuse(const std::string& why) {
  std::fprintf(stderr, "rowfire balance: %s\n%s", why.c_str(), kUsage);
  return 2;
}

// The entries of the level order (empty when the game scene does not load).
std::vector<std::string> TheLevelOrder() {
  auto host = CreateGameHost({});
  if (!host->LoadScene(kGameSceneIndex)) return {};
  auto order = EX_LevelManager::SplitOrder(design::Levels());
  host->Quit();
  return order;
}

// Positions (from 1) of the first appearance of each level of the level order.
std::vector<std::pair<int, std::string>> FirstOfEachLevel(const std::vector<std::string>& order) {
  std::vector<std::pair<int, std::string>> levels;
  std::set<std::string> seen;
  for (size_t i = 0; i < order.size(); ++i)
    if (EX_LevelManager::IsLevelNumber(order[i]) && seen.insert(order[i]).second)
      levels.emplace_back(static_cast<int>(i) + 1, order[i]);
  return levels;
}

// The runs' outcome fields travel as the numbers of one line, then the level's file, how it was
// picked and the reason of an error, a line each.
std::string Encode(const AutoplayOutcome& o) {
  return fmt::format("{} {} {} {} {} {} {} {} {}\n{}\n{}\n{}\n",
                     o.level_file.empty() ? "-" : o.level_file, o.result, o.finish_time, o.distance,
                     o.walls, o.money, o.payout, o.guns, o.frames,
                     o.level_path.empty() ? "-" : o.level_path, o.pick, o.error);
}

bool Decode(const std::string& text, AutoplayOutcome& o) {
  std::istringstream in(text);
  std::string numbers;
  if (!std::getline(in, numbers) || !std::getline(in, o.level_path) || !std::getline(in, o.pick))
    return false;
  std::getline(in, o.error);
  std::istringstream fields(numbers);
  fields >> o.level_file >> o.result >> o.finish_time >> o.distance >> o.walls >> o.money >>
      o.payout >> o.guns >> o.frames;
  return static_cast<bool>(fields);
}

struct Child {
  pid_t pid = -1;
  int fd = -1;
  size_t index = 0;
};

Child Spawn(const AutoplayOptions& options, size_t index) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string line = Encode(autoplay::RunAutoplay(options));
    const ssize_t written = write(fds[1], line.data(), line.size());
    _exit(written == static_cast<ssize_t>(line.size()) ? 0 : 1);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return {};
  }
  return {pid, fds[0], index};
}

// Waits for one child to end and reads its outcome into `out`; the index of its run.
std::optional<size_t> Reap(std::vector<Child>& running, std::vector<AutoplayOutcome>& out) {
  int status = 0;
  const pid_t pid = wait(&status);
  auto it =
      std::find_if(running.begin(), running.end(), [&](const Child& c) { return c.pid == pid; });
  if (it == running.end()) return std::nullopt;
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(it->fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  close(it->fd);
  const size_t index = it->index;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !Decode(text, out[index])) {
    out[index].result = "error";
    out[index].error = "the run's process ended without an outcome";
  }
  running.erase(it);
  return index;
}

void Progress(size_t done, size_t total, const AutoplayOutcome& o,
              std::chrono::steady_clock::time_point started) {
  const double s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::fprintf(stderr, "balance: %zu/%zu runs, %.0f s: level %d (%s) %s %s seed %llu %s%s%s\n",
               done, total, s, o.options.level,
               o.level_path.empty() ? "no file" : o.level_path.c_str(),
               autoplay::UpgradesName(o.options.upgrades), autoplay::PolicyName(o.options.policy),
               static_cast<unsigned long long>(o.options.seed), o.result.c_str(),
               o.error.empty() ? "" : ": ", o.error.c_str());
}

// Every run, J at a time. A child's output pipe holds far more than its one line, so a child
// never waits for the parent to read.
std::vector<AutoplayOutcome> RunAll(const std::vector<AutoplayOptions>& plan, int jobs) {
  std::vector<AutoplayOutcome> out(plan.size());
  for (size_t i = 0; i < plan.size(); ++i) out[i].options = plan[i];
  std::vector<Child> running;
  const auto started = std::chrono::steady_clock::now();
  size_t next = 0, done = 0;
  while (done < plan.size()) {
    while (next < plan.size() && static_cast<int>(running.size()) < jobs) {
      Child c = Spawn(plan[next], next);
      if (c.pid < 0) {
        out[next].result = "error";
        out[next].error = "no process could be started for the run";
        Progress(++done, plan.size(), out[next], started);
      } else {
        running.push_back(c);
      }
      ++next;
    }
    if (running.empty()) continue;
    if (auto index = Reap(running, out)) Progress(++done, plan.size(), out[*index], started);
  }
  return out;
}

std::vector<AutoplayOptions> Plan(const std::vector<std::pair<int, std::string>>& levels,
                                  int runs) {
  std::vector<AutoplayOptions> plan;
  for (const auto& [position, entry] : levels)
    for (auto upgrades :
         {autoplay::Upgrades::Fresh, autoplay::Upgrades::Mid, autoplay::Upgrades::Late})
      for (auto policy : {autoplay::Policy::None, autoplay::Policy::Random, autoplay::Policy::Best})
        for (int seed = 1; seed <= runs; ++seed) {
          AutoplayOptions o;
          o.level = position;
          o.upgrades = upgrades;
          o.policy = policy;
          o.seed = static_cast<uint64_t>(seed);
          plan.push_back(o);
        }
  return plan;
}

// Keeps the level numbers (positions in the level order, from 1, as `autoplay --level` takes
// them) of a comma-separated list; false when one is not a number of the order.
bool KeepLevels(const std::string& list, const std::vector<std::string>& order,
                std::vector<std::pair<int, std::string>>& levels, std::string& why) {
  std::vector<std::pair<int, std::string>> kept;
  for (const std::string& name : EX_LevelManager::SplitOrder(list)) {
    const bool number = EX_LevelManager::IsLevelNumber(name);
    const int position = number ? std::stoi(name) : 0;
    if (position < 1 || position > static_cast<int>(order.size()))
      return why = fmt::format(
                 "--levels takes level numbers from 1 to {} (positions in the level order), not "
                 "\"{}\"",
                 order.size(), name),
             false;
    kept.emplace_back(position, order[static_cast<size_t>(position - 1)]);
  }
  levels = kept;
  return true;
}

size_t CountErrors(const std::vector<AutoplayOutcome>& outcomes) {
  return static_cast<size_t>(std::count_if(outcomes.begin(), outcomes.end(),
                                           [](const auto& o) { return o.result == "error"; }));
}

// The commit of the checkout the data folder sits in, "-dirty" when it has changes; empty when
// it is not a git checkout.
std::string DataCommit() {
  const std::string command = "git -C '" + rf::resources::DataRoot().string() +
                              "' describe --always --dirty --abbrev=12 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[128];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::string NowUtc() {
  const std::time_t now = std::time(nullptr);
  char text[32];
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
  return text;
}

std::string CommandLine(const std::vector<std::string>& args) {
  std::string line = "rowfire balance";
  for (const std::string& a : args) line += " " + a;
  return line;
}

}  // namespace

int Balance(const std::vector<std::string>& args) {
  Flags flags(args, {"--runs", "--out", "--jobs", "--levels", "--baseline"}, {});
  const auto runs = flags.Int("--runs", 1, 1000);
  const auto jobs = flags.Int("--jobs", 1, 64);
  if (!flags.ok()) return Refuse(flags.error());
  if (!flags.Positional().empty()) return Refuse("unexpected argument " + flags.Positional()[0]);
  rf::log::SetPrintLevel(rf::LogLevel::Error);
  const auto order = TheLevelOrder();
  if (order.empty()) {
    std::fprintf(stderr, "rowfire balance: the game scene could not be loaded\n");
    return 1;
  }
  auto levels = FirstOfEachLevel(order);
  std::string why;
  if (auto list = flags.Value("--levels"); list && !KeepLevels(*list, order, levels, why))
    return Refuse(why);
  autoplay::ReportContext context;
  if (auto baseline = flags.Value("--baseline")) {
    std::string problem;
    if (!autoplay::ReadBaseline(*baseline, context.baseline, problem))
      return Refuse("--baseline " + *baseline + ": " + problem);
    context.baseline_dir = *baseline;
  }
  const std::string dir = flags.Value("--out").value_or("balance");
  // Before any run: a report that cannot be written, or a baseline that cannot be read, would
  // throw every run away.
  if (const std::string problem = autoplay::PrepareReportFolder(dir); !problem.empty())
    return Refuse("--out " + dir + ": " + problem);
  const auto plan = Plan(levels, static_cast<int>(runs.value_or(3)));
  const auto outcomes = RunAll(plan, static_cast<int>(jobs.value_or(4)));
  context.command_line = CommandLine(args);
  context.commit = DataCommit();
  context.date = NowUtc();
  const auto report = autoplay::WriteReport(dir, outcomes, context);
  std::printf("%s", autoplay::TableText(autoplay::Summarise(outcomes)).c_str());
  if (!report.ok) {
    std::fprintf(stderr, "rowfire balance: %s\n", report.error.c_str());
    return 1;
  }
  if (!report.no_plots.empty())
    std::fprintf(stderr, "rowfire balance: %s\n", report.no_plots.c_str());
  std::fprintf(stderr, "balance: wrote %s/balance.csv and %s/index.html\n", dir.c_str(),
               dir.c_str());
  if (const size_t errors = CountErrors(outcomes)) {
    std::fprintf(stderr,
                 "rowfire balance: %zu of %zu runs could not be played (result=error in "
                 "balance.csv); they are left out of the means\n",
                 errors, outcomes.size());
    return 1;
  }
  return 0;
}

}  // namespace rowfire::app
