// `oreisles balance` as a designer runs it, and the page it writes.
// - BM_SweepAgainstOneRunAlone/SEEDS/JOBS: one sixteen-level run of the bot alone (a child
//   `oreisles play --headless --autoplay`), then a sweep of SEEDS seeds, JOBS at a time (a
//   child `oreisles balance`), each timed on the wall clock from the start of the child to
//   its end. Counters: alone_s, sweep_s, runs_per_s, and speedup = SEEDS × alone_s /
//   sweep_s (JOBS at most: the runs share nothing). The machine is shared: keep JOBS small
//   and read the figures beside the load.
// - BM_ReportPage/SEEDS: summary.json and report.html for SEEDS seeds of sixteen levels (a
//   real level line copied under every seed and level), in process. Counter: page_mb.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/oreisles/balance/BalanceReport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string tempDir(const char* what) {
  std::string t = std::string("/tmp/oreisles-balance-bench-") + what + "-XXXXXX";
  return mkdtemp(t.data()) ? t : std::string();
}

// Runs the program with `args`, its output to /dev/null; the wall seconds it took, or -1
// when it could not start or was killed.
double timedRun(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SweepAgainstOneRunAlone(benchmark::State& state) {
  const int seeds = static_cast<int>(state.range(0)), jobs = static_cast<int>(state.range(1));
  double alone = 0, sweep = 0;
  for (auto _ : state) {
    const std::string dir = tempDir("sweep");
    // A stuck seed makes the sweep exit 1 but takes its time all the same: both count.
    alone = timedRun({ORE_BINARY, "play", "--headless", "--autoplay", "--levels", "16", "--seed", "1",
                      "--data-dir", dir + "/alone"});
    sweep = timedRun({ORE_BINARY, "balance", "--seeds", "1-" + std::to_string(seeds), "--jobs",
                      std::to_string(jobs), "--out", dir + "/sweep"});
    fs::remove_all(dir);
    if (alone < 0 || sweep < 0) {
      state.SkipWithError("a child did not run to its end");
      return;
    }
    state.SetIterationTime(sweep);
  }
  state.counters["alone_s"] = alone;
  state.counters["sweep_s"] = sweep;
  state.counters["runs_per_s"] = seeds / sweep;
  state.counters["speedup"] = seeds * alone / sweep;
}
BENCHMARK(BM_SweepAgainstOneRunAlone)
    ->Args({64, 6})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_ReportPage(benchmark::State& state) {
  const int seeds = static_cast<int>(state.range(0));
  const nlohmann::json level = nlohmann::json::parse(
      R"({"closeUp":0.0296,"coins":[[0.0,0],[7.6,5],[16.3,10],[20.2,15],[26.3,0],[44.8,30],[46.6,10],[56.6,15],
          [71.5,27],[73.3,2],[92.2,2]],"coinsEarned":62,"coinsLeft":2,"coinsSpent":60,"deaths":0,"delivered":42,
          "healthLost":0,"purchases":[{"time":26.3,"what":"ENERGYmax"},{"time":46.6,"what":"BASKETmax"},
          {"time":73.3,"what":"HEALTHmax"}],"refills":0,"status":"done","time":92.2})");
  ore::balance::Runs runs;
  for (int seed = 1; seed <= seeds; ++seed)
    for (int l = 1; l <= 16; ++l) {
      nlohmann::json line = level;
      line["seed"] = seed;
      line["level"] = l;
      line["time"] = 80.0 + (seed * 7 + l * 3) % 40;  // a spread, for the charts' bands
      runs.lines.push_back(std::move(line));
    }
  std::size_t bytes = 0;
  for (auto _ : state) {
    const nlohmann::json summary = ore::balance::summarise(runs);
    const std::string page = ore::balance::reportHtml(runs, nullptr);
    bytes = page.size();
    benchmark::DoNotOptimize(summary);
  }
  state.counters["page_mb"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ReportPage)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
