#pragma once
// `oreisles play`: the game in a window, headless on a fixed clock, or in a page; with the
// bot when asked.
#include <string>

namespace ore {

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

}  // namespace ore
