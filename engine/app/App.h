#pragma once
// The windowed program around an engine: one call of step() is one frame (events, input,
// the engine's frame, the swap). Whoever owns the process calls it again and again (a
// desktop main loop, or a browser's animation callback). On the web nothing here blocks; on
// the desktop a step while paused or minimised first waits for an event (at most
// kIdleWaitMs), so an idle program sleeps instead of spinning a core.
//
// Focus loss and minimising reach the engine as appPaused() (once: game time stops and the
// sound pauses), focus and restore as appResumed(); closing the window calls appQuit() and step() returns
// false from then on. While minimised no frames run. F3 shows the frame statistics, F11 (or Alt+Enter)
// toggles fullscreen. With desktop GL a Dear ImGui frame spans each engine frame, so components may draw
// ImGui windows in their GUI pass (the debug console does); what ImGui takes (typing, clicks on its windows)
// does not reach the game.
#include <memory>
#include <string>

#include "engine/app/Window.h"

namespace engine {
class Engine;
}
namespace engine::gfx {
class RenderService;
}

namespace engine::app {

class App {
 public:
  /// The longest a desktop step waits for an event while paused or minimised.
  static constexpr int kIdleWaitMs = 100;

  /// Opens the window, makes the GL renderer and hands it to the engine's RenderService
  /// (which must be installed). Null and `error` set when that fails.
  static std::unique_ptr<App> open(Engine& engine, const WindowOptions& options, std::string& error);
  ~App();

  /// One frame. False once the program should end.
  bool step();
  bool paused() const;
  Window& window();

 private:
  struct Impl;
  explicit App(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

/// True when a window can be opened here (a display server is reachable).
bool displayAvailable();

}  // namespace engine::app
