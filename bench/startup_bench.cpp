// Start-up of the game as a new process, to its first drawn frame: a child
// `oreisles play --first-frame` in a window (it needs a display: run under xvfb-run), timed
// from before the fork to the child's "first frame" line, which it prints once the frame
// is drawn (glFinish). No picture is written. Counters: median_ms and min_ms over the
// iterations, child_ms the child's own median (from its static initialisation, so without
// exec and dynamic linking), cpu_ms the median CPU time of the child (all its threads, to
// its exit just after the line): on a machine shared with other work it tells the work
// apart from the waiting.
// - BM_FirstDrawnFrame/warm: the start-up cache (docs/startup.md) and the GL driver's
//   shader cache (MESA_SHADER_CACHE_DIR) filled by an untimed first run, as every start
//   after the first one finds them. Goal: at most 150 ms.
// - BM_FirstDrawnFrame/cold: both caches empty folders each time (the first start after
//   installing or changing the content, on a driver that never compiled its shaders).
//   Goal: at most 300 ms.
// - BM_FloorDrawnFrame/warm and /cold: the same for bench/support/StartupFloor.cpp, a
//   program that only opens the window and draws one triangle: what start-up cannot go
//   below.
// ORE_STARTUP_COMPARE=/path/to/other/oreisles[:...] adds the same two for other builds of
// the program, run in the same process, for before-and-after figures side by side. Each
// program plays the content it finds itself (the nearest content/ above it).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string tempDir(const char* what) {
  std::string t = std::string("/tmp/oreisles-startup-") + what + "-XXXXXX";
  return mkdtemp(t.data()) ? t : std::string();
}

struct Start {
  double wallMs = -1;   // fork to the line
  double childMs = -1;  // what the child printed
  double cpuMs = -1;    // the child's CPU time, all its threads, to its exit
};

// Runs one child to its first frame; wallMs stays -1 when it failed. The game plays
// `--first-frame`; the floor program takes no arguments.
Start startOnce(const std::string& binary, const std::string& cacheDir, const std::string& shaderDir,
                bool game) {
  Start s;
  const std::string data = tempDir("data");
  int out[2];
  if (data.empty() || pipe(out) != 0) return s;
  const auto begin = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    if (!freopen("/dev/null", "w", stderr)) _exit(127);
    setenv("ORE_ISLES_CACHE", cacheDir.c_str(), 1);
    setenv("MESA_SHADER_CACHE_DIR", shaderDir.c_str(), 1);
    if (game)
      execl(binary.c_str(), binary.c_str(), "play", "--first-frame", "--data-dir", data.c_str(),
            static_cast<char*>(nullptr));
    else
      execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof(buf))) > 0;) {
    text.append(buf, static_cast<size_t>(n));
    const size_t line = text.find("first frame:");
    if (line != std::string::npos && text.find('\n', line) != std::string::npos) {
      s.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
      break;
    }
  }
  while (read(out[0], buf, sizeof(buf)) > 0) {
  }
  close(out[0]);
  int status = 0;
  rusage use{};
  wait4(pid, &status, 0, &use);
  fs::remove_all(data);
  const size_t at = text.find("first frame:");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos) return Start{};
  s.childMs = std::atof(text.c_str() + at + 12);
  s.cpuMs = (static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
             static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3);
  return s;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void firstDrawnFrame(benchmark::State& state, const std::string& binary, bool warm, bool game) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("needs a display: run under xvfb-run");
    return;
  }
  std::string cache = warm ? tempDir("cache") : std::string();
  std::string shaders = warm ? tempDir("shaders") : std::string();
  if (warm && startOnce(binary, cache, shaders, game).wallMs < 0)
    state.SkipWithError("the first start failed");
  std::vector<double> wall, child, cpu;
  for (auto _ : state) {
    if (!warm) {
      cache = tempDir("cache");
      shaders = tempDir("shaders");
    }
    const Start s = startOnce(binary, cache, shaders, game);
    if (!warm) {
      fs::remove_all(cache);
      fs::remove_all(shaders);
    }
    if (s.wallMs < 0) {
      state.SkipWithError("the start failed");
      break;
    }
    state.SetIterationTime(s.wallMs / 1000);
    wall.push_back(s.wallMs);
    child.push_back(s.childMs);
    cpu.push_back(s.cpuMs);
  }
  if (warm) {
    fs::remove_all(cache);
    fs::remove_all(shaders);
  }
  if (wall.empty()) return;
  state.counters["median_ms"] = median(wall);
  state.counters["min_ms"] = *std::min_element(wall.begin(), wall.end());
  state.counters["child_ms"] = median(child);
  state.counters["cpu_ms"] = median(cpu);
}

// One pair per program: this build's first, then ORE_STARTUP_COMPARE's.
const bool g_registered = [] {
  std::vector<std::string> binaries{ORE_BINARY};
  if (const char* other = std::getenv("ORE_STARTUP_COMPARE")) {
    std::string list = other;
    for (size_t start = 0; start <= list.size();) {
      const size_t end = std::min(list.find(':', start), list.size());
      if (end > start) binaries.push_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  for (size_t i = 0; i < binaries.size(); ++i) {
    const std::string suffix = i == 0 ? "" : " (" + binaries[i] + ")";
    for (bool warm : {true, false})
      benchmark::RegisterBenchmark(
          ("BM_FirstDrawnFrame/" + std::string(warm ? "warm" : "cold") + suffix).c_str(),
          [b = binaries[i], warm](benchmark::State& s) { firstDrawnFrame(s, b, warm, true); })
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(15);
  }
  for (bool warm : {true, false})
    benchmark::RegisterBenchmark(
        ("BM_FloorDrawnFrame/" + std::string(warm ? "warm" : "cold")).c_str(),
        [warm](benchmark::State& s) { firstDrawnFrame(s, ORE_FLOOR_BINARY, warm, false); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
  return true;
}();

}  // namespace
