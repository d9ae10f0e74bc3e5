#pragma once
// The oreisles program's subcommands. main.cpp parses the command line (CLI11 lives there
// only) and calls one of these; each returns the process exit status:
// 0 success, 2 bad arguments, 3 content error, 1 any other failure.
namespace engine {
class Engine;
}

#include <optional>
#include <string>
#include <vector>

namespace ore {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadArguments = 2;
inline constexpr int kExitContentError = 3;

/// The content folder when no --content is given: the nearest "content" folder holding a
/// build.json in the executable's folder or one of its parents (a build tree lies inside the
/// source tree), else "content" in the working folder. Nothing of the build machine is
/// baked into the program.
std::string defaultContentRoot();
/// The same search from a given executable path.
std::string contentRootNear(const std::string& executable);

/// Registers every engine and game component type (idempotent).
void registerAllTypes();
/// Adds the engine services (physics, navigation, rendering, UI, tweens) to a new engine.
/// `withRenderer` is false for headless runs that draw nothing.
void installServices(engine::Engine& engine, bool withRenderer);
/// For a headless run: prepare frames (draw lists, UI triangles, statistics) only when
/// `prepare`; otherwise the render step builds nothing at all.
void headlessDrawing(engine::Engine& engine, bool prepare);

struct SimOptions {
  std::string scene;  // a scene file path or a build index
  std::string contentRoot;
  std::string scriptPath;
  double seconds = 5;
  double frameDt = 1.0 / 60.0;
  int width = 540, height = 960;  // the view touches are given in, pixels
  unsigned seed = 1;
  std::string dataDir;
  std::vector<std::string> setPrefs;  // KEY=VALUE
  std::optional<std::string> trace;   // comma list of kinds; default all but watch
  std::vector<std::string> watches;
};
int runSim(const SimOptions& options);

/// The most levels one `play --levels` may ask for.
inline constexpr int kMaxLevels = 1000;

struct PlayOptions {
  bool autoplay = false;
  bool narrate = false;  // autoplay: tell the bot's goals on standard error
  bool touch = false;    // autoplay: the bot plays with synthesised touches only
  std::string figures;   // autoplay: a file for one JSON line of figures per level (AutoplayFigures.h)
  bool headless = false;
  int levels = 0;
  unsigned seed = 1;
  std::string dataDir;
  std::string contentRoot;
  bool stats = false;
  double seconds =
      0;  // headless: real seconds to run (0: 10, autoplay: no limit); windowed: 0 runs until closed
  double frameDt = 0;  // headless frame step in seconds (0: 1/60, autoplay 1/30)
  bool gles = false;
  /// Stop after the first frame of the game scene (the one the boot scene hands over to)
  /// has been drawn and print how long the start took.
  bool firstFrame = false;
};
// noexcept: nothing is caught above it anyway, and in a page, where the browser's loop takes
// over and this never returns, a caller's exception cleanup would otherwise release its
// stack frame while the frames still use it.
int runPlay(const PlayOptions& options) noexcept;

struct ScreenshotOptions {
  std::string scene;
  std::string contentRoot;
  double seconds = 0;
  std::string out;
  int width = 540, height = 960;
  unsigned seed = 1;
  std::string dataDir;
  bool gles = false;
  std::vector<std::string> setPrefs;  // KEY=VALUE
  /// The bot plays (direct input) in the frames before the picture.
  bool autoplay = false;
};
int runScreenshot(const ScreenshotOptions& options);
/// The screenshot command's game step.
inline constexpr double kScreenshotFrameDt = 1.0 / 60.0;

struct RocksPackOptions {
  std::string out;
  int count = 24;
  unsigned seed = 1;
};
int runRocksPack(const RocksPackOptions& options);

struct RocksInfoOptions {
  std::string file;
  bool json = false;
};
/// Exit 3 with one "error:" line naming the file and the cause when it is no pack.
int runRocksInfo(const RocksInfoOptions& options);

struct RocksGenerateOptions {
  unsigned seed = 1;
  std::vector<std::string> sets;  // PARAMETER=VALUE, applied in order
  std::string out;                // the baked mesh (.glb)
  std::string preview;            // a PNG of the baked rock, when set
  bool json = false;
  std::string contentRoot;
};
int runRocksGenerate(const RocksGenerateOptions& options);

struct PaletteOptions {
  std::string file;       // a palette file ("oreisles-palette/1")
  bool generate = false;  // run Generate and save the file
  unsigned seed = 1;      // of the global random generator, for Generate
  bool json = false;      // print {"outputColors": [[r, g, b, a], ...]}
  std::string png;        // swatch picture to write
};
int runPalette(const PaletteOptions& options);

struct EditOptions {
  std::string scene;        // a scene or template file to open (empty: a new scene)
  std::string contentRoot;  // empty: the nearest folder above the file with a build.json
  std::string script;       // steps to run with no window (engine/editor/EditorScript.h)
  std::string screenshot;   // render the editor's last frame to this PNG and exit
  double seconds = 0;       // without a window: seconds of editor time (at least the script's)
  int width = 1280, height = 720;
  std::string dataDir;
};
/// Exit status: as above, or the editor's own (128 + a signal that closed it).
int runEdit(const EditOptions& options);
/// The content root for a file: the nearest folder above it holding a build.json; empty
/// when there is none.
std::string contentRootOf(const std::string& file);

/// `oreisles balance`: the headless bot over many seeds, each run a process of this program
/// with a fresh data folder, `jobs` at a time; writes runs.jsonl, summary.json and
/// report.html into `out` (BalanceReport.h). 0 when every run finished, 1 otherwise, 2 for
/// a bad argument (a baseline that is no report, an output folder that is the baseline).
struct BalanceOptions {
  unsigned seedFirst = 1, seedLast = 32;
  int levels = 16;
  int jobs = 0;  // 0: the machine's cores
  bool touch = false;
  std::string contentRoot;
  std::string baseline;                // an earlier report's folder, shown beside this one
  int shardIndex = 1, shardCount = 1;  // every shardCount-th seed from the shardIndex-th
  std::string out;
};
int runBalance(const BalanceOptions& options);

/// `oreisles balance merge`: one report of the shards of a sweep (folders written by
/// `balance --shard`), into `out`.
struct BalanceMergeOptions {
  std::string out;
  std::string baseline;
  std::vector<std::string> shards;
};
int runBalanceMerge(const BalanceMergeOptions& options);

}  // namespace ore
