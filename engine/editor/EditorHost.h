#pragma once
// The editor's window and loop: Dear ImGui (SDL2 platform, OpenGL 3 renderer) over the
// engine's renderer, which draws the scene through the editor camera under the panels.
//
// With `screenshot` set it opens no visible window: it renders into an offscreen target
// (a hidden window under a display such as Xvfb, else EGL surfaceless), runs the editor for
// `seconds` of simulated time (at least two frames, so the panels have their size), writes
// the last frame to the PNG and returns. The scene never runs in either case.
#include "engine/editor/EditorUi.h"

#include <string>

namespace engine::editor {

struct HostOptions {
  std::string title = "Ore Isles editor";
  int width = 1280, height = 720;
  std::string screenshot;  // a PNG path: render once and return
  double seconds = 0;
};

/// Runs the editor until it is closed (or once, for a screenshot). False and `error` set
/// when no window or GL context can be made or the picture cannot be written.
bool runEditorHost(Engine& engine, EditorUi& ui, const HostOptions& options, std::string& error);

/// One editor frame with no renderer at all (ImGui builds its draw data, nothing is drawn):
/// what the benchmarks and the headless tests measure. Creates the ImGui context on first use.
void headlessEditorFrame(EditorUi& ui, Vec2 size, float dt);

}  // namespace engine::editor
