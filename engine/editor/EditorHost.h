#pragma once
// The editor's window and loop: Dear ImGui (OpenGL 3 renderer) over the engine's renderer,
// which draws the scene through the editor camera under the panels. Every input, the
// window's and a script's, goes through one InputQueue (EditorInput.h).
//
// In a window the loop waits for events when nothing happens (an idle editor takes no
// core), drawing a few frames after each input so that ImGui settles.
//
// With `script` or `screenshot` set it opens no visible window: the editor runs on its own
// clock, 60 frames a second of editor time, for `seconds` and for as long as the script
// has steps (at least two frames, so the panels have their size). With `screenshot` the
// last frame is rendered into an offscreen target (a hidden window under a display such
// as Xvfb, else EGL surfaceless) and written as a PNG; without, nothing is drawn at all.
//
// In a window, the title names the document and shows "*" while it has unsaved changes;
// with `trace` set, the window traces what changed after each frame it shows (the script
// trace's "selection" and "edit" events), "ready" once its first frame is on screen and
// "idle" when it has drawn what the input so far changed, so that a program driving the
// window by real input knows when the panels are there to take the next.
//
// SIGINT, SIGTERM and SIGHUP reach the editor as input (EditorUi::onSignal) once
// installSignalHandlers has run.
#include <memory>
#include <string>

#include "engine/editor/EditorUi.h"

namespace engine::app {
class Window;
}

namespace engine::editor {

class EditorScript;

struct HostOptions {
  std::string title = "Ore Isles editor";
  int width = 1280, height = 720;
  std::string screenshot;  // a PNG path: render the last frame there
  double seconds = 0;
  EditorScript* script = nullptr;
  double* clock = nullptr;        // when set, kept at the editor time (the trace's "t")
  EditorScript* trace = nullptr;  // in a window: where its events are traced (no steps run)
  bool vsync = true;              // in a window: wait for the display's refresh on each frame
};

/// The editor in a window of its own, one turn of its loop at a time: what runEditorHost
/// runs until the editor closes, and what a benchmark drives frame by frame.
class EditorWindow {
 public:
  /// Opens the window with its GL context and renderer; null and `error` set when there
  /// is no display or no GL. Creates the ImGui context on first use.
  static std::unique_ptr<EditorWindow> open(Engine& engine, EditorUi& ui, const HostOptions& options,
                                            std::string& error);
  ~EditorWindow();
  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;

  /// One turn: takes the window's events into the input queue (sleeping until one comes
  /// while nothing is left to draw, when `wait`), then draws a frame if anything may have
  /// changed. True when a frame was drawn into the back buffer; present() shows it.
  bool draw(bool wait);
  /// Shows the frame draw() made: the title, the swap, then the trace.
  void present();
  app::Window& window() const;

 private:
  EditorWindow() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Runs the editor until it is closed (or its script and seconds are done). False and
/// `error` set when no window or GL context can be made or the picture cannot be written.
bool runEditorHost(Engine& engine, EditorUi& ui, const HostOptions& options, std::string& error);

/// Turns SIGINT, SIGTERM and SIGHUP into editor input for the running host.
void installSignalHandlers();

/// One editor frame with no renderer at all (ImGui builds its draw data, nothing is drawn):
/// what the benchmarks and the headless tests measure. Creates the ImGui context on first use.
void headlessEditorFrame(EditorUi& ui, Vec2 size, float dt);

}  // namespace engine::editor
