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
// SIGINT, SIGTERM and SIGHUP reach the editor as input (EditorUi::onSignal) once
// installSignalHandlers has run.
#include <string>

#include "engine/editor/EditorUi.h"

namespace engine::editor {

class EditorScript;

struct HostOptions {
  std::string title = "Ore Isles editor";
  int width = 1280, height = 720;
  std::string screenshot;  // a PNG path: render the last frame there
  double seconds = 0;
  EditorScript* script = nullptr;
  double* clock = nullptr;  // when set, kept at the editor time (the trace's "t")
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
