// The game as the autoplay bot plays it, on the real content:
// - BM_AutoplayLevel1: headless autoplay of level 1 from an empty store; the counter
//   game_s_per_wall_s is the speed of the simulated clock.
// - BM_PeakMemoryAutoplay16Levels: a child `oreisles play --headless --autoplay` of all
//   sixteen levels, and BM_PeakMemoryScreenshotLevel16, a child rendering level 16 with GL;
//   the counter max_rss_mb is the child's peak resident memory (getrusage). Goal: < 200 MB.
// - BM_GameSecondsPerCpuSecond/N: a child `oreisles play --headless --autoplay --levels N`
//   from an empty store; counters game_s (its own total), cpu_s (user + system time of the
//   whole process, start-up included) and game_s_per_cpu_s. Goal: 1000 for N = 1 and 16.
// - BM_StartupToFirstFrame: engine, services, content and the boot scene up to the first
//   frame of the game scene, in process and headless (the drawn first frame of a new
//   process is bench/startup_bench).
// - BM_AllocationsPerFrame/N: heap allocations (malloc and operator new, every library)
//   in the frames of level N while the bot plays it, from 1 s after the level loaded to
//   40 s; counters allocs_per_frame (mean), max_allocs (the worst frame) and
//   frames_allocating. The bot's own look at the scene is not counted. Goal: none.
//   BM_AllocationsSixteenLevels: the same over the bot's whole run through the sixteen
//   levels, every frame from 1 s after a level's scene loaded (shops, panels and sailing
//   included). With ORE_ALLOC_SITES=N in the environment both also print the N most
//   frequent call stacks of those allocations (bench/support/AllocationCounter.h).
// - BM_FrameOnLevel/N: one frame of level N while the bot plays it (from 20 s in), with the
//   renderer preparing the frame headless (culling, batching, draw list); counters
//   drawCalls (mean, with drawCalls_p99 and drawCalls_max over the frames), triangles,
//   prepare_ms and frame_median_us (the median frame's wall time; goal for level 16: 200). Level 16 is the
//   busiest (the most deposits, guards and crabs); 1 and 9 are there to compare.
// - BM_DrawCallsSixteenLevels: every frame of the bot's run through the sixteen levels
//   (landing, mining, shops with their panels open, sailing), the UI drawn headless;
//   counters drawCalls (mean), drawCalls_p99 and drawCalls_max. Goal: at most 25 in every
//   frame. BM_DrawCallsSixteenLevelsGl: the same run drawn by the GPU renderer into a
//   540 x 960 target of an offscreen GL context (a hidden window when there is a display:
//   run it under xvfb-run), every call the renderer makes counted, the camera's depth pass
//   included (depthDraws: its share); skipped without GL.
// - BM_LevelUnload/N: the unload of level N's scene after the bot played 20 s of it (every
//   object's hooks, the services' bookkeeping, the list closed up), replaced by an empty
//   scene; counter objects, the objects the scene held. BM_UnloadOneParent/N: the same for
//   N bare objects under one parent, as a level's layout hangs under its build point, to
//   show how the unload grows with the objects (linearly).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "apps/oreisles/autoplay/Autoplay.h"
#include "apps/oreisles/common/Commands.h"
#include "apps/oreisles/common/SceneRun.h"
#include "engine/app/GlContext.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/gfx/GpuRenderer.h"
#include "engine/gfx/Overlay.h"
#include "engine/gfx/RenderService.h"
#include "engine/ui/UiSystem.h"
#include "support/AllocationCounter.h"

namespace {

constexpr double kFrameDt = 1.0 / 30.0;
const std::string kContent = std::string(ORE_SOURCE_DIR) + "/content";

// Stops or restarts the allocation count in the input step (around the bot's turn).
struct CountingSwitch final : engine::Service {
  explicit CountingSwitch(bool pause) : pause(pause) {}
  void onInput() override { pause ? bench::pauseCounting() : bench::resumeCounting(); }
  bool pause;
};

// One game, headless, with the bot, in a fresh store; `level` is written before the load.
// With `countBot` false the bot's allocations are left out of bench::allocations().
struct Game {
  explicit Game(int level = 1, int levels = 1, bool countBot = true) : data("") {
    ore::registerAllTypes();
    ore::installServices(engine, false);
    std::string error;
    if (!engine::content::installContent(engine, kContent, error)) throw std::runtime_error(error);
    engine::Random::seed(1);
    if (level != 1) engine::prefs().setInt("LEVEL", level);
    if (!countBot) engine.addService<CountingSwitch>(true);
    bot = &engine.addService<ore::Autoplay>(engine, ore::AutoplayOptions{levels}, nullptr);
    if (!countBot) engine.addService<CountingSwitch>(false);
    ore::headlessDrawing(engine, false);  // as `oreisles play --headless`
    if (!engine.loadSceneNow(0, error)) throw std::runtime_error(error);
  }
  ore::RunData data;
  engine::Engine engine;
  ore::Autoplay* bot = nullptr;
};

double wallSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void BM_AutoplayLevel1(benchmark::State& state) {
  double game = 0, wall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<Game>();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    while (g->bot->outcome() == ore::Autoplay::Outcome::Playing) g->engine.frame(kFrameDt);
    wall += wallSince(start);
    game += g->engine.time().time();
    if (g->bot->outcome() != ore::Autoplay::Outcome::Done) state.SkipWithError(g->bot->reason().c_str());
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
  state.counters["game_s"] = game / static_cast<double>(state.iterations());
  state.counters["game_s_per_wall_s"] = game / wall;
}
BENCHMARK(BM_AutoplayLevel1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Runs a child process to its end; its peak resident memory in MB, or -1 when it failed.
double childPeakMb(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kB on Linux
}

std::string tempDir() {
  std::string t = "/tmp/oreisles-bench-XXXXXX";
  return mkdtemp(t.data()) ? t : std::string("/tmp");
}

void BM_PeakMemoryAutoplay16Levels(benchmark::State& state) {
  double mb = 0;
  for (auto _ : state) {
    const std::string dir = tempDir();
    mb = childPeakMb({ORE_BINARY, "play", "--headless", "--autoplay", "--levels", "16", "--data-dir", dir});
    if (mb < 0) state.SkipWithError("oreisles play failed");
  }
  state.counters["max_rss_mb"] = mb;
}
BENCHMARK(BM_PeakMemoryAutoplay16Levels)->Unit(benchmark::kSecond)->Iterations(1);

// The game seconds a child `oreisles play --headless --autoplay` reports, and the CPU
// time (user + system) its whole process took; false when it failed.
bool childGameAndCpu(int levels, double& gameSeconds, double& cpuSeconds) {
  const std::string dir = tempDir();
  const std::string out = dir + "/stdout.txt";
  const std::string levelsArg = std::to_string(levels);
  const std::vector<std::string> args = {ORE_BINARY, "play",    "--headless", "--autoplay",
                                         "--levels", levelsArg, "--data-dir", dir};
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (!freopen(out.c_str(), "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return false;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  FILE* f = std::fopen(out.c_str(), "r");
  if (!f) return false;
  char line[512];
  bool found = false;
  int finished = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "autoplay: %d levels in %lf s of game time", &finished, &gameSeconds) == 2)
      found = true;
  std::fclose(f);
  return found && finished == levels;
}

void BM_GameSecondsPerCpuSecond(benchmark::State& state) {
  double game = 0, cpu = 0;
  for (auto _ : state) {
    double g = 0, c = 0;
    if (!childGameAndCpu(static_cast<int>(state.range(0)), g, c)) {
      state.SkipWithError("oreisles play --autoplay failed");
      break;
    }
    game += g;
    cpu += c;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["game_s"] = game / n;
  state.counters["cpu_s"] = cpu / n;
  state.counters["game_s_per_cpu_s"] = cpu > 0 ? game / cpu : 0;
}
BENCHMARK(BM_GameSecondsPerCpuSecond)->Unit(benchmark::kSecond)->Iterations(3)->Arg(1)->Arg(16);

void BM_PeakMemoryScreenshotLevel16(benchmark::State& state) {
  double mb = 0;
  for (auto _ : state) {
    mb = childPeakMb({ORE_BINARY, "screenshot", "0", "--seconds", "9", "--size", "540x960", "--set-prefs",
                      "LEVEL=16", "--out", tempDir() + "/level16.png"});
    if (mb < 0) state.SkipWithError("oreisles screenshot failed (no GL?)");
  }
  state.counters["max_rss_mb"] = mb;
}
BENCHMARK(BM_PeakMemoryScreenshotLevel16)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StartupToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto g = std::make_unique<Game>();
    // The boot scene asks for the game scene in its first frame; the game's first frame
    // follows.
    while (g->engine.activeScene().buildIndex() != 1) g->engine.frame(kFrameDt);
    g->engine.frame(kFrameDt);
    state.PauseTiming();
    g.reset();  // tearing the game down is not start-up
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AllocationsPerFrame(benchmark::State& state) {
  Game g(static_cast<int>(state.range(0)), 0, false);
  while (g.engine.activeScene().buildIndex() != 1 ||
         g.engine.time().time() < g.engine.time().sceneLoadTime() + 1)
    g.engine.frame(kFrameDt);
  double total = 0, worst = 0, allocating = 0, frames = 0;
  const char* sites = std::getenv("ORE_ALLOC_SITES");
  if (sites) bench::recordAllocationSites(true);
  for (auto _ : state) {
    while (g.engine.time().time() < 40) {
      const std::uint64_t before = bench::allocations();
      g.engine.frame(kFrameDt);
      const auto made = static_cast<double>(bench::allocations() - before);
      total += made;
      worst = std::max(worst, made);
      if (made > 0) ++allocating;
      ++frames;
    }
  }
  if (sites) {
    bench::recordAllocationSites(false);
    bench::printAllocationSites(std::atoi(sites));
  }
  state.counters["allocs_per_frame"] = total / frames;
  state.counters["max_allocs"] = worst;
  state.counters["frames_allocating"] = allocating;
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(1)->Arg(9)->Arg(16);

void BM_AllocationsSixteenLevels(benchmark::State& state) {
  double frames = 0, allocating = 0, worst = 0, total = 0;
  const char* sites = std::getenv("ORE_ALLOC_SITES");
  for (auto _ : state) {
    Game g(1, 16, false);
    if (sites) bench::recordAllocationSites(true);
    while (g.bot->outcome() == ore::Autoplay::Outcome::Playing) {
      const bool counted = g.engine.activeScene().buildIndex() == 1 &&
                           g.engine.time().time() >= g.engine.time().sceneLoadTime() + 1;
      if (!counted) {
        bench::pauseCounting();
        g.engine.frame(kFrameDt);
        bench::resumeCounting();
        continue;
      }
      const std::uint64_t before = bench::allocations();
      const double loaded = g.engine.time().sceneLoadTime();
      g.engine.frame(kFrameDt);
      // A frame that ends by loading the next level's scene is that load, not play.
      if (g.engine.time().sceneLoadTime() != loaded) continue;
      const auto made = static_cast<double>(bench::allocations() - before);
      total += made;
      worst = std::max(worst, made);
      if (made > 0) ++allocating;
      ++frames;
    }
    if (g.bot->outcome() != ore::Autoplay::Outcome::Done) state.SkipWithError(g.bot->reason().c_str());
  }
  if (sites) {
    bench::recordAllocationSites(false);
    bench::printAllocationSites(std::atoi(sites));
  }
  state.counters["frames"] = frames;
  state.counters["allocs_per_frame"] = frames > 0 ? total / frames : 0;
  state.counters["max_allocs"] = worst;
  state.counters["frames_allocating"] = allocating;
}
BENCHMARK(BM_AllocationsSixteenLevels)->Unit(benchmark::kSecond)->Iterations(1);

void BM_FrameOnLevel(benchmark::State& state) {
  Game g(static_cast<int>(state.range(0)), 0);
  auto* render = g.engine.service<engine::gfx::RenderService>();
  ore::headlessDrawing(g.engine, true);
  // Into the level: landed, the run begun, the bot mining.
  while (g.engine.time().time() < 20) g.engine.frame(kFrameDt);
  double prepare = 0, triangles = 0;
  std::vector<int> drawCalls;
  std::vector<double> frameUs;
  drawCalls.reserve(static_cast<size_t>(state.max_iterations));
  frameUs.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    g.engine.frame(kFrameDt);
    frameUs.push_back(wallSince(start) * 1e6);
    const auto& s = render->stats();
    prepare += s.prepareMs;
    drawCalls.push_back(s.drawCalls);
    triangles += static_cast<double>(s.triangles);
  }
  const double n = static_cast<double>(state.iterations());
  double sum = 0;
  for (int d : drawCalls) sum += d;
  std::sort(drawCalls.begin(), drawCalls.end());
  state.counters["drawCalls"] = sum / n;
  state.counters["drawCalls_p99"] = drawCalls[(drawCalls.size() * 99) / 100];
  state.counters["drawCalls_max"] = drawCalls.back();
  state.counters["triangles"] = triangles / n;
  state.counters["prepare_ms"] = prepare / n;
  std::sort(frameUs.begin(), frameUs.end());
  state.counters["frame_median_us"] = frameUs[frameUs.size() / 2];
}
BENCHMARK(BM_FrameOnLevel)->Unit(benchmark::kMicrosecond)->Iterations(1500)->Arg(1)->Arg(9)->Arg(16);

void BM_DrawCallsSixteenLevels(benchmark::State& state) {
  std::vector<int> drawCalls;
  for (auto _ : state) {
    Game g(1, 16);
    auto* render = g.engine.service<engine::gfx::RenderService>();
    ore::headlessDrawing(g.engine, true);
    while (g.bot->outcome() == ore::Autoplay::Outcome::Playing) {
      g.engine.frame(kFrameDt);
      drawCalls.push_back(render->stats().drawCalls);
    }
    if (g.bot->outcome() != ore::Autoplay::Outcome::Done) state.SkipWithError(g.bot->reason().c_str());
  }
  if (drawCalls.empty()) return;
  double sum = 0;
  for (int d : drawCalls) sum += d;
  std::sort(drawCalls.begin(), drawCalls.end());
  state.counters["frames"] = static_cast<double>(drawCalls.size());
  state.counters["drawCalls"] = sum / static_cast<double>(drawCalls.size());
  state.counters["drawCalls_p99"] = drawCalls[(drawCalls.size() * 99) / 100];
  state.counters["drawCalls_max"] = drawCalls.back();
}
BENCHMARK(BM_DrawCallsSixteenLevels)->Unit(benchmark::kSecond)->Iterations(1);

void BM_DrawCallsSixteenLevelsGl(benchmark::State& state) {
  std::string error;
  auto gl = engine::app::HeadlessGl::create(engine::app::GlApi::Core33, error);
  if (!gl) {
    state.SkipWithError(("no GL: " + error).c_str());
    return;
  }
  constexpr int kWidth = 540, kHeight = 960;
  std::vector<int> drawCalls;
  double depthDraws = 0;
  for (auto _ : state) {
    Game g(1, 16);
    auto* render = g.engine.service<engine::gfx::RenderService>();
    auto gpu = engine::gfx::GpuRenderer::create(error);
    auto target = gpu ? engine::gfx::RenderTarget::create(kWidth, kHeight, error) : nullptr;
    if (!gpu || !target) {
      state.SkipWithError(error.c_str());
      return;
    }
    render->setGpu(std::move(gpu));
    render->setTarget(target->framebuffer(), kWidth, kHeight);
    render->setEnabled(true);
    g.engine.service<engine::ui::UiSystem>()->setDrawing(true);
    const engine::Vec2 size(kWidth, kHeight);
    g.engine.input().setScreenSize(size);
    engine::gfx::Overlay::current().setScreenSize(size);
    while (g.bot->outcome() == ore::Autoplay::Outcome::Playing) {
      g.engine.frame(kFrameDt);
      drawCalls.push_back(render->stats().drawCalls);
      depthDraws += render->stats().depthPassDraws;
    }
    if (g.bot->outcome() != ore::Autoplay::Outcome::Done) state.SkipWithError(g.bot->reason().c_str());
    render->setGpu(nullptr);  // GL objects go while the context is there
  }
  if (drawCalls.empty()) return;
  double sum = 0;
  for (int d : drawCalls) sum += d;
  const auto frames = static_cast<double>(drawCalls.size());
  std::sort(drawCalls.begin(), drawCalls.end());
  state.counters["frames"] = frames;
  state.counters["drawCalls"] = sum / frames;
  state.counters["drawCalls_p99"] = drawCalls[(drawCalls.size() * 99) / 100];
  state.counters["drawCalls_max"] = drawCalls.back();
  state.counters["depthDraws"] = depthDraws / frames;
}
BENCHMARK(BM_DrawCallsSixteenLevelsGl)->Unit(benchmark::kSecond)->Iterations(1);

void BM_LevelUnload(benchmark::State& state) {
  double objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<Game>(static_cast<int>(state.range(0)), 0);
    while (g->engine.time().time() < 20) g->engine.frame(kFrameDt);
    objects += static_cast<double>(g->engine.activeScene().objects().size());
    auto empty = std::make_unique<engine::Scene>(g->engine, "Empty", -1);
    state.ResumeTiming();
    g->engine.setActiveScene(std::move(empty));
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = objects / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelUnload)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(1)->Arg(16);

void BM_UnloadOneParent(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<engine::Engine>();
    engine::Object& root = e->activeScene().createObject("BuildPoint");
    for (int i = 0; i < state.range(0); ++i) e->activeScene().createObject("Piece", &root.transform());
    e->frame(kFrameDt);
    auto empty = std::make_unique<engine::Scene>(*e, "Empty", -1);
    state.ResumeTiming();
    e->setActiveScene(std::move(empty));
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UnloadOneParent)->Unit(benchmark::kMillisecond)->Arg(2000)->Arg(8000)->Arg(32000);

}  // namespace
