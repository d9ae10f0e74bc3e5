// oreisles play: the game in a window, or headless on a simulated clock when asked or when
// there is no display. It starts at build index 0, the boot scene, which loads the game.
// With --autoplay the bot plays (Autoplay.h); headless, it runs as fast as the computer
// allows, one fixed frame step after the other, until it has played --levels levels or
// gets stuck.
#include "apps/oreisles/play/Play.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "apps/oreisles/autoplay/Autoplay.h"
#include "apps/oreisles/common/Commands.h"
#include "apps/oreisles/common/SceneRun.h"
#include "apps/oreisles/play/FrameDriver.h"
#include "engine/app/App.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/DiskCache.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/gfx/GpuRenderer.h"
#include "engine/gfx/RenderService.h"
#include "engine/gfx/StatsOverlay.h"
#include "src/game/PlaySnapshot.h"

namespace ore {
namespace {

// When the program started, as near as the program can tell: its static initialisation.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

constexpr double kHeadlessFrameDt = 1.0 / 60.0;
constexpr double kAutoplayFrameDt = 1.0 / 30.0;
constexpr double kHeadlessDefaultSeconds = 10;

void printStats(engine::Engine& engine, const engine::gfx::RenderStats& s) {
  std::printf(
      "t %.2f  draw calls %d  triangles %lld  batches %d (static %d)  instances %d  culled %d  prepare %.3f "
      "ms\n",
      engine.time().time(), s.drawCalls, s.triangles, s.batches, s.staticBatches, s.instances, s.culled,
      s.prepareMs);
  std::fflush(stdout);
}

// The bot's last word: 0 when it played what it was asked to, 1 (with the reason) otherwise.
int autoplayStatus(const Autoplay& bot, const PlayOptions& o, engine::Engine& engine, double wallSeconds) {
  if (bot.outcome() == Autoplay::Outcome::Stuck) {
    std::fprintf(stderr, "autoplay: %s\n", bot.reason().c_str());
    return kExitFailure;
  }
  // "saved" only when the store has it on disk: a full disk or a read-only store says so.
  const bool saved = engine::prefs().saved();
  std::printf("autoplay: %d levels in %.1f s of game time (%.1f s wall), %d purchases, %s LEVEL %d\n",
              bot.levelsFinished(), engine.time().time(), wallSeconds, bot.purchases(),
              saved ? "saved" : "unsaved", game::savedProgress().level);
  std::fflush(stdout);
  if (!saved) {
    std::fprintf(stderr, "autoplay: the progress could not be saved\n");
    return kExitFailure;
  }
  if (o.levels > 0 && bot.levelsFinished() < o.levels) {
    std::fprintf(stderr, "autoplay: stopped after %.0f s with %d of %d levels played\n", o.seconds,
                 bot.levelsFinished(), o.levels);
    return kExitFailure;
  }
  return kExitOk;
}

// --first-frame: the start-up time, up to the end of the first frame that showed the scene
// the start settled on (the boot scene's own frame hands over to the game and does not
// count). Drawn frames are waited for, so the figure is what a person would see.
void reportFirstFrame(engine::gfx::RenderService& render, bool drawn) {
  if (drawn && render.gpu()) render.gpu()->finish();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart).count();
  std::printf("first frame: %.1f ms after the program started (%s)\n", ms,
              drawn ? "drawn" : "headless, not drawn");
  std::fflush(stdout);
}

// A scene the game asked for that cannot be loaded ends the run: the old scene would only
// play on without it.
bool loadFailed(engine::Engine& engine) {
  if (engine.sceneLoadFailure().empty()) return false;
  std::fprintf(stderr, "error: %s\n", engine.sceneLoadFailure().c_str());
  return true;
}

// The frames of the run: a fixed clock when headless (the bot's step, or a whole number of
// frames for `seconds` when nobody plays), else a window. `seconds` becomes the run's time
// limit (0: none).
std::unique_ptr<FrameDriver> openDriver(engine::Engine& engine, const PlayOptions& o, bool headless, bool bot,
                                        double& seconds, std::string& error) {
  if (headless && bot) return fixedClock(engine, o.frameDt > 0 ? o.frameDt : kAutoplayFrameDt, 0, o.stats);
  if (!headless) return openScreen(engine, o.gles, o.stats, error);
  if (seconds <= 0) seconds = kHeadlessDefaultSeconds;
  // With no window and no bot nobody plays: say so, so that a silent run is not mistaken
  // for a game.
  std::fprintf(stderr,
               "oreisles play: headless without --autoplay: nobody plays; the game runs for %g s with no "
               "input, then stops (add --autoplay to let the bot play)\n",
               seconds);
  const double dt = o.frameDt > 0 ? o.frameDt : kHeadlessFrameDt;
  return fixedClock(engine, dt, static_cast<long>(seconds / dt + 0.5), o.stats);
}

}  // namespace

int runPlay(const PlayOptions& o) noexcept {
  registerAllTypes();
  // What start-up bakes is kept between runs (docs/startup.md); tests and scenarios run
  // without it.
  engine::DiskCache::setFolder(engine::DiskCache::defaultFolder());
  const std::string dataDir = o.dataDir.empty() ? engine::PrefsStore::defaultDataDir().string() : o.dataDir;
  RunData data(dataDir);
  bool headless = o.headless;
  if (!headless && !engine::app::displayAvailable()) {
    std::fprintf(stderr, "oreisles play: no display found; running headless\n");
    headless = true;
  }
  engine::Engine engine;
  installServices(engine, !headless);
  auto* render = engine.service<engine::gfx::RenderService>();
  std::string error;
  const std::string contentRoot = o.contentRoot.empty() ? defaultContentRoot() : o.contentRoot;
  if (!engine::content::installContent(engine, contentRoot, error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return kExitContentError;
  }
  engine::Random::seed(o.seed);
  if (o.autoplay && o.levels > game::kIslandCount)
    std::printf("autoplay: %d levels: the %d islands repeat from the first after the last\n", o.levels,
                game::kIslandCount);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> figures(nullptr, std::fclose);
  if (o.autoplay && !o.figures.empty()) {
    figures.reset(std::fopen(o.figures.c_str(), "w"));
    if (!figures) {
      std::fprintf(stderr, "error: --figures %s: %s\n", o.figures.c_str(), std::strerror(errno));
      return kExitFailure;
    }
  }
  const AutoplayOptions botOptions{o.levels, 120, o.narrate,
                                   o.touch ? AutoplayHands::Mode::Touch : AutoplayHands::Mode::Direct,
                                   figures.get()};
  Autoplay* bot = o.autoplay ? &engine.addService<Autoplay>(engine, botOptions, stdout) : nullptr;
  const auto wallStart = std::chrono::steady_clock::now();
  auto wallSeconds = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  };
  // Every load of the game scene after its first is a finished level (the game reloads
  // itself); the boot scene's own load does not count.
  int loads = 0, allLoads = 0;
  engine.addSceneLoadedListener([&](engine::Scene& scene) {
    ++allLoads;
    if (scene.buildIndex() != 0) ++loads;
  });
  if (!loadFirstScene(engine, "0", error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return kExitContentError;
  }

  double seconds = o.seconds;
  std::unique_ptr<FrameDriver> driver = openDriver(engine, o, headless, bot != nullptr, seconds, error);
  if (!driver) {
    std::fprintf(stderr, "error: play: %s\n", error.c_str());
    return kExitFailure;
  }
  int status = kExitOk;
  // One turn: a frame, then whatever ends the run after it.
  driver->loop([&] {
    const int loadsBefore = allLoads;
    if (!driver->frame()) return false;
    if (loadFailed(engine)) {
      status = kExitContentError;
      return false;
    }
    // --first-frame: the first frame of the settled start (one that loads another scene at
    // its end is not).
    if (o.firstFrame && allLoads == loadsBefore) {
      reportFirstFrame(*render, driver->draws());
      engine.appQuit();
      return false;
    }
    if (o.stats && driver->statsDue()) printStats(engine, render->stats());
    const bool botDone = bot && bot->outcome() != Autoplay::Outcome::Playing;
    const bool timeUp = seconds > 0 && engine.time().realtime() >= seconds;
    const bool levelsDone = o.levels > 0 && loads - 1 >= o.levels;
    if (!botDone && !timeUp && !levelsDone) return true;
    engine.appQuit();
    // The bot has the last word on how its run went.
    if (bot) status = autoplayStatus(*bot, o, engine, wallSeconds());
    return false;
  });
  return status;
}

}  // namespace ore
