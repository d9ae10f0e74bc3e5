// oreisles edit: the content editor on a scene (see engine/editor/EditorUi.h), with the
// game's own panels: the palette view and the palette entry of the create-asset menu.
#include "apps/oreisles/Commands.h"
#include "apps/oreisles/PaletteView.h"
#include "apps/oreisles/SceneRun.h"

#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/editor/Document.h"
#include "engine/editor/EditorHost.h"
#include "engine/editor/EditorUi.h"
#include "engine/gfx/RenderService.h"

#include <cstdio>
#include <filesystem>

namespace ore {

// Sets up in dependency order: services, content, the document, then the UI that works on it. Bad
// content or a scene that does not open ends the run before the host starts.
int runEdit(const EditOptions& o) {
  registerAllTypes();
  RunData data(o.dataDir);
  engine::Engine engine;
  installServices(engine, false);
  // installServices was passed false, which leaves both drawing and sound off; only drawing is
  // turned back on here.
  engine.service<engine::gfx::RenderService>()->setEnabled(true);
  const std::string contentRoot = o.contentRoot.empty() ? defaultContentRoot() : o.contentRoot;
  std::string error;
  if (!engine::content::installContent(engine, contentRoot, error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return kExitContentError;
  }
  engine::editor::Document doc(engine);
  if (!o.scene.empty()) {
    std::string file = o.scene;
    std::error_code ec;
    // The path as typed wins, and the content root is tried only when that does not exist:
    // "a/b.json" under "content" becomes "content/a/b.json". If neither exists, the typed name
    // goes to doc.open unchanged.
    if (!std::filesystem::exists(file, ec) && std::filesystem::exists(contentRoot + "/" + file, ec))
      file = contentRoot + "/" + file;
    if (!doc.open(file, error)) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      return kExitContentError;
    }
  }
  engine::editor::EditorUi ui(engine, doc);
  PaletteView palettes(contentRoot);
  // The panel holds a reference to a local, so it must not be drawn after this function returns.
  ui.addPanel({"Palettes", [&palettes] { palettes.draw(); }});
  ui.addAssetKind({"Palette", "palettes", &PaletteView::createPalette});
  ui.frameSelection();  // the whole scene first, then the first object is the selection
  const auto roots = doc.roots();
  if (!roots.empty()) ui.select(doc.pointerOf(*roots.front()));

  engine::editor::HostOptions host;
  host.width = o.width;
  host.height = o.height;
  host.screenshot = o.screenshot;
  host.seconds = o.seconds;
  if (!engine::editor::runEditorHost(engine, ui, host, error)) {
    std::fprintf(stderr, "error: edit: %s\n", error.c_str());
    return kExitFailure;
  }
  if (!o.screenshot.empty()) std::printf("edit: %s %dx%d\n", o.screenshot.c_str(), o.width, o.height);
  return kExitOk;
}

}  // namespace ore
