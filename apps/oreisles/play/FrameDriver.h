#pragma once
// What runs the frames of `oreisles play`: a window (one step per screen refresh, as fast as
// a person sees), a fixed clock with no window (one fixed step after the other, as fast as
// the computer allows) or the browser (one step per animation frame, the browser owning the
// loop). runPlay has one loop over whichever of them it opened; what ends a run (the bot's
// last word, --levels, --seconds, --first-frame, a scene that failed to load) is decided
// there, the same for all three.
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace ore {

class FrameDriver {
 public:
  virtual ~FrameDriver() = default;
  /// Runs one frame. False when no frame ran because the frames are over (the window was
  /// closed, or the fixed clock's frames all ran); the game has been told to quit then.
  virtual bool frame() = 0;
  /// Whether frames are drawn for a person (so a start-up time waits for the GPU).
  virtual bool draws() const = 0;
  /// Whether the frame statistics are due after the frame just run: every 60 frames of a
  /// fixed clock, once a second of game time on a screen.
  virtual bool statsDue() = 0;
  /// Calls `turn` (which runs one frame and what follows it) until it returns false. In the
  /// browser this never returns: the page's animation frames call `turn`, and this call's
  /// stack frame and its callers' live as long as the page.
  virtual void loop(std::function<bool()> turn);
};

/// A fixed clock of `dt` seconds per frame with no window. `frames` > 0 runs that many
/// frames and no more; 0 runs on until the caller stops. `prepare` builds every frame's draw
/// lists and UI triangles (for statistics) though nothing shows them.
std::unique_ptr<FrameDriver> fixedClock(engine::Engine& engine, double dt, long frames, bool prepare);

/// A window on the screen (in a page, its canvas with WebGL 2), with the statistics overlay
/// when `statsOverlay`. Null with the reason in `error` when none can be opened.
std::unique_ptr<FrameDriver> openScreen(engine::Engine& engine, bool gles, bool statsOverlay,
                                        std::string& error);

}  // namespace ore
