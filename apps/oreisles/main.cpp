// oreisles: the game, the scenario runner and the content commands.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <regex>
#include <utility>
#include <vector>

#include "apps/oreisles/balance/Balance.h"
#include "apps/oreisles/common/Commands.h"
#include "apps/oreisles/common/SceneRun.h"
#include "apps/oreisles/edit/Edit.h"
#include "apps/oreisles/palette/Palette.h"
#include "apps/oreisles/play/Play.h"
#include "apps/oreisles/rocks/Rocks.h"
#include "apps/oreisles/screenshot/Screenshot.h"
#include "apps/oreisles/sim/Sim.h"
#include "engine/core/Files.h"

namespace {

// CLI11 uses exit code 106 and up for its own errors; the programs promise 2 for every
// bad argument, with one clear line.
int badArguments(const CLI::Error& e) {
  std::fprintf(stderr, "error: %s\n", e.what());
  return ore::kExitBadArguments;
}

// CLI11's own range checks let NaN through and print the largest double in full; these
// want a finite number and say so in one short line.
CLI::Validator finiteNumber(bool positive) {
  // CLI11 takes an empty string from the check as a pass and other text as the reason for
  // refusing.
  return CLI::Validator(
      [positive](std::string& text) -> std::string {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // Refuses text with no number at its start, text left over after it ("5s" stops at the s),
        // and values such as "nan" or "1e999", which strtod reads to the end but which are not
        // finite.
        if (end == text.c_str() || *end != '\0' || !std::isfinite(v))
          return "expected a finite number, got \"" + text + "\"";
        // Zero is where the two modes differ: it is refused when positive is set and accepted
        // otherwise.
        if (positive ? !(v > 0) : !(v >= 0))
          return std::string(positive ? "expected a number above 0" : "expected a number of at least 0") +
                 ", got \"" + text + "\"";
        return {};
      },
      positive ? "POSITIVE" : "NONNEGATIVE");
}

// A day of frames at 1/1000 s: a run asking for more would never end in practice. The
// same cap holds for every command that runs frames for a given time (sim, headless play,
// screenshot).
constexpr double kMaxFrames = 1e8;

// Whether `seconds` at `frameDt` stays within kMaxFrames; prints the one error line if not.
bool framesWithinCap(double seconds, double frameDt) {
  // Needs a frameDt above 0. 5 s at 1/60 is 300 frames; 200000 s at 0.001 is 2e8 and is refused. A
  // step so small that the division overflows gives infinity, which is refused too.
  if (seconds / frameDt <= kMaxFrames) return true;
  std::fprintf(stderr, "error: --seconds %g at --frame-dt %g is more than %g frames\n", seconds, frameDt,
               kMaxFrames);
  return false;
}

// A SCENE of digits is a build index; one too long for any index is a bad argument.
std::string checkScene(const std::string& scene) {
  // Nine digits reach 999999999, which fits a 32-bit int, while ten might not. The length is what
  // counts, so leading zeros use it up as well. Other text is taken as a path and passes here.
  if (ore::isBuildIndex(scene) && scene.size() > 9) return "SCENE: no build index " + scene;
  return {};
}

// checkScene's verdict on a SCENE argument, with the one error line when it is refused.
bool sceneArgument(const std::string& scene) {
  const std::string problem = checkScene(scene);
  if (problem.empty()) return true;
  std::fprintf(stderr, "error: %s\n", problem.c_str());
  return false;
}

// "A-B" (or one seed "A") for --seeds.
bool parseSeeds(const std::string& text, unsigned& first, unsigned& last) {
  std::smatch m;
  // The whole text has to match, and nine digits at most keep stoul and the cast to unsigned
  // within range. The regex is static so that it is built once.
  static const std::regex re("([0-9]{1,9})(?:-([0-9]{1,9}))?");
  if (!std::regex_match(text, m, re)) return false;
  first = static_cast<unsigned>(std::stoul(m[1]));
  // "7" gives 7 to 7 and "3-10" gives 3 to 10.
  last = m[2].matched ? static_cast<unsigned>(std::stoul(m[2])) : first;
  // "10-3" matches the pattern and fails only here, after first and last were written, so callers
  // must not use them when this returns false.
  return first <= last;
}

// "I/N" for --shard: the I-th of N shards, 1 <= I <= N.
bool parseShard(const std::string& text, int& index, int& count) {
  std::smatch m;
  // Six digits at most, so stoi can't overflow.
  static const std::regex re("([0-9]{1,6})/([0-9]{1,6})");
  if (!std::regex_match(text, m, re)) return false;
  index = std::stoi(m[1]);
  count = std::stoi(m[2]);
  // "2/4" passes; "0/4" and "5/4" don't. The two tests together also rule out a count of 0.
  return index >= 1 && index <= count;
}

// Prints the error line for a refused --size and returns the exit status, so that a command can
// return the call directly.
int badSize(const std::string& text) {
  std::fprintf(stderr, "error: --size: expected WxH, got \"%s\"\n", text.c_str());
  return ore::kExitBadArguments;
}

bool parseSize(const std::string& text, int& w, int& h) {
  std::smatch m;
  // The x is lower case and signs or spaces don't match. Five digits cap a side at 99999.
  static const std::regex re("([0-9]{1,5})x([0-9]{1,5})");
  if (!std::regex_match(text, m, re)) return false;
  w = std::stoi(m[1]);
  h = std::stoi(m[2]);
  // "0x960" matches the pattern and is refused here, with w and h already written.
  return w > 0 && h > 0;
}

// What runs a command once its options are parsed: the process's exit status.
using Run = std::function<int()>;

// Like the other add functions, this only registers options; nothing runs until main calls the
// returned function. CLI11 keeps references to the variables it fills during the parse, which
// comes after this function has returned. The options therefore live on the heap, and the shared
// pointers captured by the returned function keep them alive until then.
Run addSim(CLI::App& cmd) {
  auto sim = std::make_shared<ore::SimOptions>();
  auto size = std::make_shared<std::string>();
  cmd.add_option("SCENE", sim->scene, "Scene file path, or a build index into content/build.json")
      ->required();
  cmd.add_option("--content", sim->contentRoot, "Content root folder (default: the installed content)");
  cmd.add_option("--script", sim->scriptPath, "Scenario script (JSON) driving the run");
  cmd.add_option("--seconds", sim->seconds, "Real seconds to simulate (default 5)")
      ->check(finiteNumber(false));
  cmd.add_option("--frame-dt", sim->frameDt, "Real seconds per frame (default 1/60)")
      ->check(finiteNumber(true));
  // Kept as text and split after the parse; when it is not given, width and height stay at the
  // defaults of SimOptions.
  cmd.add_option("--size", *size, "WxH of the view in pixels, for touch steps and the UI (default 540x960)");
  cmd.add_option("--seed", sim->seed, "Seed of the global random generator (default 1)");
  cmd.add_option("--data-dir", sim->dataDir, "Saved-progress folder (default: a fresh temporary one)");
  cmd.add_option("--set-prefs", sim->setPrefs, "KEY=VALUE written to the store before the scene loads");
  cmd.add_option("--trace", sim->trace, "Comma list of trace kinds (default: all but watch)");
  cmd.add_option("--watch", sim->watches, "\"#id/Component.field\" to report whenever it changes");
  return [sim, size] {
    // The checks on the options see one value at a time, so the limit on seconds and step together
    // is tested here. Both helpers have printed their error line when they return false.
    if (!sceneArgument(sim->scene) || !framesWithinCap(sim->seconds, sim->frameDt))
      return ore::kExitBadArguments;
    if (!size->empty() && !parseSize(*size, sim->width, sim->height)) return badSize(*size);
    return ore::runSim(*sim);
  };
}

Run addPlay(CLI::App& cmd) {
  auto play = std::make_shared<ore::PlayOptions>();
  // The value that holds when --input is not given.
  auto input = std::make_shared<std::string>("direct");
  cmd.add_flag("--autoplay", play->autoplay, "Let the bot play through the joystick and the buttons");
  cmd.add_flag("--narrate", play->narrate,
               "With --autoplay: tell every goal and purchase of the bot on stderr");
  cmd.add_option("--input", *input,
                 "With --autoplay: how the bot plays, \"direct\" (the joystick override and the buttons' "
                 "Click) or \"touch\" (synthesised touches only)")
      ->check(CLI::IsMember({"direct", "touch"}));
  cmd.add_option("--figures", play->figures,
                 "With --autoplay: write one JSON line of figures per level to this file (for balance)");
  cmd.add_flag("--headless", play->headless, "Run with no window");
  // The empty description keeps CLI11's own range text out of the help, as the option's text
  // already names the range.
  cmd.add_option("--levels", play->levels,
                 "Stop after this many finished levels (1 to 1000; the islands repeat after 16)")
      ->check(CLI::Range(1, ore::kMaxLevels).description(""));
  cmd.add_option("--seed", play->seed, "Seed of the global random generator");
  cmd.add_option("--data-dir", play->dataDir,
                 "Saved-progress folder (default: $ORE_ISLES_DATA or XDG data home)");
  cmd.add_option("--content", play->contentRoot, "Content root folder");
  cmd.add_flag("--stats", play->stats, "Print frame statistics (draw calls, triangles, preparation time)");
  cmd.add_option("--seconds", play->seconds, "Stop after this many seconds (headless default 10)")
      ->check(finiteNumber(false));
  cmd.add_option("--frame-dt", play->frameDt, "Headless: seconds per frame (default 1/60; autoplay 1/30)")
      ->check(finiteNumber(true));
  cmd.add_flag("--gles", play->gles, "Render with OpenGL ES 3.0 instead of OpenGL 3.3");
  cmd.add_flag("--first-frame", play->firstFrame,
               "Stop once the game's first frame is drawn and print the time since the program started");
  // Only a headless run with a step above 0 is measured against the cap; a step left at 0 means
  // that no --frame-dt was given. With --frame-dt 1e-8 and no --seconds, 10 s would be 1e9 frames,
  // so the run is refused.
  return [play, input] {
    // A headless run without --seconds plays 10 s; autoplay plays until its levels are
    // done, which is never shorter, so the same cap refuses a step too small for either.
    if (play->headless && play->frameDt > 0 &&
        !framesWithinCap(play->seconds > 0 ? play->seconds : 10, play->frameDt))
      return ore::kExitBadArguments;
    // The parse let only "direct" and "touch" through, so whatever isn't "touch" is "direct".
    play->touch = *input == "touch";
    return ore::runPlay(*play);
  };
}

Run addScreenshot(CLI::App& cmd) {
  auto shot = std::make_shared<ore::ScreenshotOptions>();
  auto size = std::make_shared<std::string>();
  cmd.add_option("SCENE", shot->scene, "Scene file path, or a build index")->required();
  cmd.add_option("--seconds", shot->seconds, "Game seconds to run before the picture")
      ->check(finiteNumber(false));
  cmd.add_option("--out", shot->out, "Output PNG file")->required();
  cmd.add_option("--size", *size, "WxH in pixels (default 540x960)");
  cmd.add_option("--content", shot->contentRoot, "Content root folder");
  cmd.add_option("--seed", shot->seed, "Seed of the global random generator");
  cmd.add_option("--data-dir", shot->dataDir, "Saved-progress folder (default: a fresh temporary one)");
  cmd.add_option("--set-prefs", shot->setPrefs, "KEY=VALUE written to the store before the scene loads");
  cmd.add_flag("--gles", shot->gles, "Render with OpenGL ES 3.0 instead of OpenGL 3.3");
  cmd.add_flag("--autoplay", shot->autoplay, "Let the bot play (direct input) until the picture");
  return [shot, size] {
    // This command has no step option, so the cap is measured with the fixed step of the
    // screenshot run.
    if (!sceneArgument(shot->scene) || !framesWithinCap(shot->seconds, ore::kScreenshotFrameDt))
      return ore::kExitBadArguments;
    if (!size->empty() && !parseSize(*size, shot->width, shot->height)) return badSize(*size);
    return ore::runScreenshot(*shot);
  };
}

Run addRocks(CLI::App& cmd) {
  // Exactly one of pack, info and generate has to be given. The required options below belong to
  // their own subcommand and are asked for only when that one is used.
  cmd.require_subcommand(1);
  auto pack = std::make_shared<ore::RocksPackOptions>();
  auto* packCmd =
      cmd.add_subcommand("pack", "Generate low-poly rock meshes and write them as a rock mesh pack.");
  packCmd->add_option("--out", pack->out, "Output pack file (RockBinary.bytes)")->required();
  packCmd->add_option("--count", pack->count, "Number of rock meshes (default 24)")
      ->check(CLI::PositiveNumber);
  packCmd->add_option("--seed", pack->seed, "Seed of the rock shapes (default 1)");
  auto info = std::make_shared<ore::RocksInfoOptions>();
  auto* infoCmd = cmd.add_subcommand("info", "Tell what a rock mesh pack holds.");
  infoCmd->add_option("FILE", info->file, "Pack file")->required();
  infoCmd->add_flag("--json", info->json, "One JSON object with the counts and sums of every mesh");
  auto gen = std::make_shared<ore::RocksGenerateOptions>();
  auto* genCmd =
      cmd.add_subcommand("generate", "Build a rock cluster as the editor does and bake it to a .glb file.");
  genCmd->add_option("--seed", gen->seed, "Seed of the global random generator (default 1)");
  genCmd->add_option("--set", gen->sets, "PARAMETER=VALUE of the generator (JSON value), applied in order");
  genCmd->add_option("--out", gen->out, "Output binary glTF file")->required();
  genCmd->add_option("--preview", gen->preview, "Also render the baked rock to this PNG file");
  genCmd->add_flag("--json", gen->json,
                   "Print the baked mesh's vertex and triangle counts and bounds as JSON");
  genCmd->add_option("--content", gen->contentRoot, "Content root folder (default: the installed content)");
  // Copies the shared pointers and the plain subcommand pointers. The subcommands belong to the
  // app in main, which outlives this function. Generate needs no test of its own, as it is the one
  // left once pack and info are ruled out.
  return [=] {
    if (packCmd->parsed()) return ore::runRocksPack(*pack);
    if (infoCmd->parsed()) return ore::runRocksInfo(*info);
    return ore::runRocksGenerate(*gen);
  };
}

Run addPalette(CLI::App& cmd) {
  auto palette = std::make_shared<ore::PaletteOptions>();
  cmd.add_option("FILE", palette->file, "Palette file (\"oreisles-palette/1\")")->required();
  cmd.add_flag("--generate", palette->generate, "Run Generate and save the palette file");
  cmd.add_option("--seed", palette->seed, "Seed of the global random generator for Generate (default 1)");
  cmd.add_flag("--json", palette->json, "Print {\"outputColors\": [[r, g, b, a], ...]}");
  cmd.add_option("--png", palette->png, "Write a swatch picture of the output colours");
  // No option here depends on another, so the run goes straight to the command.
  return [palette] { return ore::runPalette(*palette); };
}

Run addEdit(CLI::App& cmd) {
  auto edit = std::make_shared<ore::EditOptions>();
  auto size = std::make_shared<std::string>();
  // Not required, and not put through checkScene: runEdit takes it as a file path, never as a
  // build index.
  cmd.add_option("FILE", edit->scene, "Scene or template file to open (default: a new, empty scene)");
  cmd.add_option("--content", edit->contentRoot,
                 "Content root folder (default: the nearest folder above FILE with a build.json)");
  cmd.add_option("--script", edit->script,
                 "Run these steps (JSON) with no window and print a JSON Lines trace");
  cmd.add_option("--screenshot", edit->screenshot, "Render the editor's last frame to this PNG and exit");
  cmd.add_option("--seconds", edit->seconds,
                 "Seconds of editor time to run without a window (at least the script's)")
      ->check(CLI::NonNegativeNumber);
  cmd.add_option("--size", *size, "WxH of the window in pixels (default 1280x720)");
  cmd.add_option("--data-dir", edit->dataDir, "Saved-progress folder (default: a fresh temporary one)");
  cmd.add_flag("--trace", edit->trace, "In the window: print the JSON Lines trace of what changes");
  return [edit, size] {
    // Without --size the window keeps the 1280x720 of EditOptions.
    if (!size->empty() && !parseSize(*size, edit->width, edit->height)) return badSize(*size);
    return ore::runEdit(*edit);
  };
}

// Serves two uses: a sweep when no subcommand is given, and merge, which has options of its own.
// Unlike rocks, it doesn't call require_subcommand, so plain balance is accepted.
Run addBalance(CLI::App& cmd) {
  auto balance = std::make_shared<ore::BalanceOptions>();
  auto seeds = std::make_shared<std::string>(), shard = std::make_shared<std::string>(),
       input = std::make_shared<std::string>("direct");
  cmd.add_option("--seeds", *seeds, "Seeds A-B to play, one run each (default 1-32)");
  cmd.add_option("--levels", balance->levels, "Levels a run plays from an empty store (1 to 16, default 16)")
      ->check(CLI::Range(1, 16).description(""));
  cmd.add_option("--jobs", balance->jobs, "Runs at a time (default: the machine's cores)")
      ->check(CLI::Range(1, 1024).description(""));
  cmd.add_option("--input", *input, "How the bot plays: \"direct\" (default) or \"touch\"")
      ->check(CLI::IsMember({"direct", "touch"}));
  cmd.add_option("--content", balance->contentRoot, "Content root folder");
  cmd.add_option("--baseline", balance->baseline, "An earlier report's folder, shown before this one");
  cmd.add_option("--shard", *shard, "I/N: play every N-th seed from the I-th (a part of a larger sweep)");
  cmd.add_option("--out", balance->out, "Report folder (runs.jsonl, summary.json, report.html)");
  auto merge = std::make_shared<ore::BalanceMergeOptions>();
  auto* mergeCmd = cmd.add_subcommand("merge", "Combine the report folders of the shards of one sweep.");
  mergeCmd->add_option("--out", merge->out, "Report folder of the whole sweep")->required();
  mergeCmd->add_option("--baseline", merge->baseline, "An earlier report's folder, shown before this one");
  mergeCmd->add_option("SHARD_DIR", merge->shards, "Report folders written by balance --shard")->required();
  return [=] {
    // Comes first, so that a merge is not held to the checks of a sweep below.
    if (mergeCmd->parsed()) return ore::runBalanceMerge(*merge);
    // Checked by hand because required() on the sweep's --out would also be demanded of "balance
    // merge", whose own --out is a separate option.
    if (balance->out.empty()) {
      std::fprintf(stderr, "error: balance: --out is required\n");
      return ore::kExitBadArguments;
    }
    // An empty text means that the option was not given, and the seed range of BalanceOptions
    // stands. "10-3" gets the error line.
    if (!seeds->empty() && !parseSeeds(*seeds, balance->seedFirst, balance->seedLast)) {
      std::fprintf(stderr, "error: --seeds: expected A-B with A <= B, got \"%s\"\n", seeds->c_str());
      return ore::kExitBadArguments;
    }
    // Handled the same way: without --shard the index and count keep their defaults.
    if (!shard->empty() && !parseShard(*shard, balance->shardIndex, balance->shardCount)) {
      std::fprintf(stderr, "error: --shard: expected I/N with 1 <= I <= N, got \"%s\"\n", shard->c_str());
      return ore::kExitBadArguments;
    }
    // The bot's input mode is passed on as a flag, set only once the arguments have passed.
    balance->touch = *input == "touch";
    return ore::runBalance(*balance);
  };
}

// The command table: every command of the program, in the order --help lists them.
struct Command {
  const char* name;
  const char* help;
  // Adds the command's options to cmd and returns what runs it. A plain function pointer, so the
  // table needs no captured state.
  Run (*add)(CLI::App& cmd);
};
// A new command needs an add function and a row here; main takes the rest from the table.
const Command kCommands[] = {
    {"sim", "Run a scene headless under a script and print the trace as JSON Lines.", addSim},
    {"play", "Play the game (in a window, or headless).", addPlay},
    {"screenshot", "Render a scene after some seconds to a PNG file.", addScreenshot},
    {"rocks", "Rock tools: build the rock mesh pack, read one, bake a rock cluster.", addRocks},
    {"palette", "Load a palette file, generate it if asked, print and draw its colours.", addPalette},
    {"edit", "Open the content editor on a scene or template file.", addEdit},
    {"balance",
     "Play many seeds headless with the bot, in parallel, and write a report of the figures per level.",
     addBalance},
};

}  // namespace

// Registers every command, parses the arguments once and runs the command that was named. Its
// result is the exit status of the process.
int main(int argc, char** argv) {
  // Past `ulimit -f` a write fails (and is reported like a full disk) instead of the
  // process dying of SIGXFSZ with no word.
  engine::files::ignoreFileSizeSignal();
  CLI::App app{"Ore Isles: a mining game on small islands."};
  // With no command the parse throws, which ends in badArguments below.
  app.require_subcommand(1);
  std::vector<std::pair<CLI::App*, Run>> commands;
  // All options have to be registered before the parse. The pair keeps each command's App, owned
  // by app, beside the function that runs it.
  for (const Command& c : kCommands) {
    CLI::App* cmd = app.add_subcommand(c.name, c.help);
    commands.emplace_back(cmd, c.add(*cmd));
  }
  try {
    // Fills the option structs through the references registered above; no command has run yet.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // The two help requests are also ParseErrors, so they must be caught before the general
    // handler, or --help would be reported as a bad argument. exit() prints the help and gives
    // status 0.
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return badArguments(e);
  }
  // The parse let exactly one command through, so the first one marked as parsed is the one to
  // run.
  for (const auto& [cmd, run] : commands)
    if (cmd->parsed()) return run();
  // Not expected to be reached after a successful parse, but main still needs a status here.
  return ore::kExitBadArguments;
}
