// oreisles balance: many seeded playthroughs of the headless bot, each in a process of this
// program with a fresh data folder of its own, as many at a time as asked; then one report
// (BalanceReport.h). Runs share nothing but the start-up cache, whose entries are written
// whole (engine/core/DiskCache.h), so any number of them may run side by side, here or on
// other machines (`--shard`, `balance merge`).
#include "apps/oreisles/balance/Balance.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include "apps/oreisles/balance/BalanceReport.h"
#include "apps/oreisles/common/Commands.h"

extern char** environ;

namespace ore {
namespace {

namespace fs = std::filesystem;
using balance::Runs;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// A run still going after this much wall time per level (a frame that never ends, say) is
// killed and reported as stuck: a level takes well under a second alone, a few on a
// crowded machine.
constexpr double kWallSecondsPerLevel = 60;
// How often the sweep looks at its runs when none has ended.
constexpr auto kPoll = std::chrono::milliseconds(20);

// Set by SIGINT, SIGTERM or SIGHUP (Ctrl+C, a batch scheduler's time limit, a closed
// terminal): the sweep stops its runs, reports the ones that ended before and exits 1, so
// that no run is left playing on without it.
volatile std::sig_atomic_t stopSignal = 0;
void onStop(int signal) { stopSignal = signal; }

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::string selfPath() {
  std::error_code ec;
  const fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

struct Run {
  unsigned seed = 0;
  fs::path dir;
  pid_t pid = -1;
  Clock::time_point started;
  bool killed = false;  // over its wall time
};

bool spawnRun(const std::string& self, const std::vector<std::string>& args, Run& run, std::string& error) {
  std::error_code ec;
  fs::remove_all(run.dir, ec);
  fs::create_directories(run.dir / "data", ec);
  if (ec) {
    error = run.dir.string() + ": " + ec.message();
    return false;
  }
  const std::string out = (run.dir / "out.txt").string(), err = (run.dir / "err.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int failed = posix_spawn(&run.pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) {
    error = "cannot start " + self + ": " + std::strerror(failed);
    return false;
  }
  run.started = Clock::now();
  return true;
}

// The last line of a run's standard error that says something (not the game's "info:" log).
std::string lastWord(const fs::path& file) {
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty() && line.rfind("info:", 0) != 0) last = line;
  return last;
}

// The level lines of a run that ended with `status`: the bot's lines, and for a run that
// ended otherwise than by finishing or sticking, a line for the level it was on.
std::vector<json> collect(const Run& run, int status, int levels) {
  std::vector<json> lines;
  std::ifstream in(run.dir / "levels.jsonl");
  std::string text;
  int finished = 0;
  bool stuck = false;
  while (std::getline(in, text)) {
    json line = json::parse(text, nullptr, false);
    if (line.is_discarded() || !line.is_object()) continue;  // the half line of a crash
    line["seed"] = run.seed;
    if (line.contains("stuck")) {
      line["status"] = "stuck";
      line["reason"] = line["stuck"];
      line.erase("stuck");
      stuck = true;
    } else {
      line["status"] = "done";
      ++finished;
    }
    lines.push_back(std::move(line));
  }
  if (stuck) return lines;
  const std::string said = lastWord(run.dir / "err.txt");
  auto failure = [&](const char* kind, std::string reason) {
    if (!said.empty()) reason += ": " + said;
    lines.push_back({{"seed", run.seed}, {"level", finished + 1}, {"status", kind}, {"reason", reason}});
  };
  char why[160];
  if (run.killed) {
    std::snprintf(why, sizeof why, "no end after %.0f s of wall time; killed", kWallSecondsPerLevel * levels);
    failure("stuck", why);
  } else if (WIFSIGNALED(status)) {
    std::snprintf(why, sizeof why, "killed by signal %d (%s)", WTERMSIG(status), strsignal(WTERMSIG(status)));
    failure("crashed", why);
  } else if (WEXITSTATUS(status) != 0) {
    failure("failed", "exit status " + std::to_string(WEXITSTATUS(status)));
  } else if (finished < levels) {
    failure("failed",
            "ended after " + std::to_string(finished) + " of " + std::to_string(levels) + " levels");
  }
  return lines;
}

// What one finished run comes to, in one line.
std::string runLine(unsigned seed, const std::vector<json>& lines, double wall) {
  char text[96];
  for (const json& line : lines)
    if (const std::string status = line.value("status", ""); status != "done") {
      // The bot's own reason already says it stuck and where.
      const std::string reason = line.value("reason", "");
      if (reason.rfind(status, 0) == 0) return "seed " + std::to_string(seed) + ": " + reason;
      std::snprintf(text, sizeof text, "seed %u: %s on level %d: ", seed, status.c_str(),
                    line.value("level", 0));
      return text + reason;
    }
  double time = 0;
  for (const json& line : lines) time += line.value("time", 0.0);
  std::snprintf(text, sizeof text, "seed %u: %zu levels, %.1f s of game time in %.1f s", seed, lines.size(),
                time, wall);
  return text;
}

// On a terminal, one line redrawn in place: runs done, failed, and the time left at the
// rate so far. Standard output that is no terminal (a log, a pipe) gets a line per run.
class Progress {
 public:
  Progress(std::size_t total, int jobs)
      : total_(total),
        jobs_(jobs),
        tty_(::isatty(STDERR_FILENO)),
        lines_(!tty_ || !::isatty(STDOUT_FILENO)),
        start_(Clock::now()) {}

  void finished(const std::string& line, bool ok) {
    ++done_;
    if (!ok) ++failed_;
    if (lines_) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    }
    if (tty_ && !ok) {
      // A failure stays on the screen above the bar.
      std::fprintf(stderr, "\r\033[K%s\n", line.c_str());
    }
    draw(true);
  }
  void draw(bool now = false) {
    if (!tty_ || (!now && secondsSince(lastDraw_) < 0.2)) return;
    lastDraw_ = Clock::now();
    constexpr int kBar = 30;
    const int filled = total_ ? static_cast<int>(kBar * done_ / total_) : kBar;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kBar, '.');
    char left[32] = "--:--";
    if (done_ > 0 && done_ < total_) {
      const int s = static_cast<int>(secondsSince(start_) / double(done_) * double(total_ - done_) + 0.5);
      std::snprintf(left, sizeof left, "%d:%02d", s / 60, s % 60);
    } else if (done_ == total_) {
      std::snprintf(left, sizeof left, "0:00");
    }
    std::fprintf(stderr, "\r\033[Kbalance [%s] %zu/%zu runs, %zu failed, %s left (%d at a time)", bar.c_str(),
                 done_, total_, failed_, left, jobs_);
    if (done_ == total_) std::fprintf(stderr, "\n");
    std::fflush(stderr);
  }

 private:
  std::size_t total_, done_ = 0, failed_ = 0;
  int jobs_;
  bool tty_, lines_;
  Clock::time_point start_, lastDraw_;
};

int badArgument(const std::string& message) {
  std::fprintf(stderr, "error: %s\n", message.c_str());
  return kExitBadArguments;
}

bool sameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

// Writes the report; 0 when every run finished, 1 otherwise.
int report(const fs::path& out, const Runs& runs, const Runs* baseline) {
  std::string error;
  if (!balance::writeReport(out, runs, baseline, error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return kExitFailure;
  }
  return std::all_of(runs.lines.begin(), runs.lines.end(), balance::isDone) ? kExitOk : kExitFailure;
}

}  // namespace

int runBalance(const BalanceOptions& o) {
  const fs::path out = o.out;
  Runs baseline;
  std::string error;
  if (!o.baseline.empty()) {
    if (!balance::readRuns(o.baseline, baseline, error)) return badArgument("--baseline: " + error);
    if (sameFolder(o.baseline, out)) return badArgument("--out " + o.out + " is the baseline's folder");
  }
  const std::string content =
      fs::absolute(o.contentRoot.empty() ? defaultContentRoot() : o.contentRoot).lexically_normal().string();
  if (!fs::is_regular_file(fs::path(content) / "build.json"))
    return badArgument("--content " + content + ": no build.json (not a content folder)");
  std::vector<unsigned> seeds;
  for (unsigned long s = o.seedFirst + unsigned(o.shardIndex - 1); s <= o.seedLast;
       s += unsigned(o.shardCount))
    seeds.push_back(static_cast<unsigned>(s));
  if (seeds.empty())
    return badArgument("--shard " + std::to_string(o.shardIndex) + "/" + std::to_string(o.shardCount) +
                       " takes no seed of " + std::to_string(o.seedFirst) + "-" + std::to_string(o.seedLast));
  const std::string self = selfPath();
  if (self.empty()) {
    std::fprintf(stderr, "error: balance: cannot find this program's own file\n");
    return kExitFailure;
  }
  std::error_code ec;
  fs::create_directories(out / "runs", ec);
  if (ec) {
    std::fprintf(stderr, "error: --out %s: %s\n", o.out.c_str(), ec.message().c_str());
    return kExitFailure;
  }

  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int jobs = std::min<int>(o.jobs > 0 ? o.jobs : cores, static_cast<int>(seeds.size()));
  const std::string input = o.touch ? "touch" : "direct";
  Runs runs;
  runs.sweep = {o.levels, input, content, balance::contentFingerprint(content)};
  struct sigaction stop {};
  stop.sa_handler = onStop;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &stop, nullptr);
  Progress progress(seeds.size(), jobs);
  std::vector<Run> running;
  std::size_t next = 0;
  int failed = 0;
  bool stopped = false;
  const Clock::time_point start = Clock::now();
  while (next < seeds.size() || !running.empty()) {
    if (stopSignal) {
      // What the runs still going would report now is the stop, not the game.
      for (Run& r : running) ::kill(r.pid, SIGKILL);
      for (Run& r : running) ::waitpid(r.pid, nullptr, 0);
      std::fprintf(stderr,
                   "\nbalance: stopped by signal %d with %zu of %zu runs done; the report holds those\n",
                   static_cast<int>(stopSignal), next - running.size(), seeds.size());
      running.clear();
      stopped = true;
      break;
    }
    while (static_cast<int>(running.size()) < jobs && next < seeds.size()) {
      Run run;
      run.seed = seeds[next++];
      run.dir = out / "runs" / ("seed-" + std::to_string(run.seed));
      const std::vector<std::string> args = {self,         "play",
                                             "--headless", "--autoplay",
                                             "--levels",   std::to_string(o.levels),
                                             "--seed",     std::to_string(run.seed),
                                             "--input",    input,
                                             "--content",  content,
                                             "--data-dir", (run.dir / "data").string(),
                                             "--figures",  (run.dir / "levels.jsonl").string()};
      if (!spawnRun(self, args, run, error)) {
        // Nothing else could start either: stop the others and say why.
        for (Run& r : running) ::kill(r.pid, SIGKILL);
        for (Run& r : running) ::waitpid(r.pid, nullptr, 0);
        std::fprintf(stderr, "error: balance: %s\n", error.c_str());
        return kExitFailure;
      }
      running.push_back(run);
    }
    bool ended = false;
    for (auto it = running.begin(); it != running.end();) {
      int status = 0;
      if (::waitpid(it->pid, &status, WNOHANG) != it->pid) {
        if (!it->killed && secondsSince(it->started) > kWallSecondsPerLevel * o.levels) {
          ::kill(it->pid, SIGKILL);
          it->killed = true;
        }
        ++it;
        continue;
      }
      std::vector<json> lines = collect(*it, status, o.levels);
      const bool ok = std::all_of(lines.begin(), lines.end(), balance::isDone);
      if (!ok) ++failed;
      progress.finished(runLine(it->seed, lines, secondsSince(it->started)), ok);
      runs.lines.insert(runs.lines.end(), lines.begin(), lines.end());
      it = running.erase(it);
      ended = true;
    }
    if (!ended) {
      progress.draw();
      std::this_thread::sleep_for(kPoll);
    }
  }
  const double wall = secondsSince(start);
  balance::sortLines(runs.lines);
  const int status = report(out, runs, o.baseline.empty() ? nullptr : &baseline);
  if (stopped) return kExitFailure;
  std::printf(
      "balance: %zu runs of %d levels in %.1f s wall (%.2f runs/s, %d at a time), %d failed; report %s\n",
      seeds.size(), o.levels, wall, double(seeds.size()) / wall, jobs, failed,
      (out / "report.html").string().c_str());
  std::fflush(stdout);
  return status;
}

int runBalanceMerge(const BalanceMergeOptions& o) {
  std::vector<Runs> shards(o.shards.size());
  std::string error;
  for (std::size_t i = 0; i < o.shards.size(); ++i)
    if (!balance::readRuns(o.shards[i], shards[i], error)) return badArgument(error);
  Runs baseline;
  if (!o.baseline.empty() && !balance::readRuns(o.baseline, baseline, error))
    return badArgument("--baseline: " + error);
  for (const std::string& shard : o.shards)
    if (sameFolder(shard, o.out)) return badArgument("--out " + o.out + " is one of the shards");
  if (!o.baseline.empty() && sameFolder(o.baseline, o.out))
    return badArgument("--out " + o.out + " is the baseline's folder");
  Runs merged;
  if (!balance::merge(shards, o.shards, merged, error)) return badArgument(error);
  std::error_code ec;
  fs::create_directories(o.out, ec);
  if (ec) {
    std::fprintf(stderr, "error: --out %s: %s\n", o.out.c_str(), ec.message().c_str());
    return kExitFailure;
  }
  const int status = report(o.out, merged, o.baseline.empty() ? nullptr : &baseline);
  std::printf("balance merge: %zu shard%s, %zu runs; report %s\n", o.shards.size(),
              o.shards.size() == 1 ? "" : "s", merged.seeds().size(),
              (fs::path(o.out) / "report.html").string().c_str());
  return status;
}

}  // namespace ore
