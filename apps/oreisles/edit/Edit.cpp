// oreisles edit: the content editor on a scene or template file (see
// engine/editor/EditorUi.h), with the game's own panels: the palette view and the palette
// entry of the create-asset menu. With --script it runs the steps and prints their trace.
#include "apps/oreisles/edit/Edit.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "apps/oreisles/common/Commands.h"
#include "apps/oreisles/common/SceneRun.h"
#include "apps/oreisles/edit/PaletteView.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/editor/CrashRecovery.h"
#include "engine/editor/Document.h"
#include "engine/editor/EditorHost.h"
#include "engine/editor/EditorScript.h"
#include "engine/editor/EditorUi.h"
#include "engine/gfx/RenderService.h"
#include "src/tools/RockGenerator.h"

namespace ore {

std::string contentRootOf(const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = fs::absolute(file, ec).parent_path();
  for (; !dir.empty(); dir = dir.parent_path()) {
    if (fs::exists(dir / "build.json", ec)) return dir.string();
    if (dir == dir.root_path()) break;
  }
  return {};
}

namespace {

// The rock generator's Bake in the editor: the whole bake at once, the mesh written as
// meshes/NAME.glb under the content root and named "@meshes/NAME.glb" by the new
// "Baked-Rock", so that the scene saves a reference to it.
bool bakeIntoContent(engine::Object& object, engine::Component& component,
                     const engine::editor::EditorUi::Progress& progress, std::string& error) {
  namespace fs = std::filesystem;
  std::string name;
  for (char c : object.name())
    name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '-';
  if (name.empty()) name = "rock";
  const std::string folder = engine::Engine::current().contentRoot() + "/meshes";
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string contentPath = "@meshes/" + name + ".glb";
  std::optional<game::RockBaker::Result> result;
  static_cast<game::RockGenerator&>(component).BakeWith(
      folder + "/" + name + ".glb", [&](const game::RockBaker::Result& r) { result = r; }, progress, true);
  if (!result) return error = "the bake did not finish", false;
  if (!result->ok) return error = result->error, false;
  result->mesh->setPath(contentPath);
  // The scene is built again from the document: the new file, not an older bake.
  engine::Assets::clearCache();
  return true;
}

}  // namespace

int runEdit(const EditOptions& o) {
  namespace fs = std::filesystem;
  registerAllTypes();
  RunData data(o.dataDir);
  engine::Engine engine;
  installServices(engine, false);
  engine.service<engine::gfx::RenderService>()->setEnabled(true);
  std::string file = o.scene, contentRoot = o.contentRoot;
  std::error_code ec;
  if (contentRoot.empty() && !file.empty() && fs::exists(file, ec)) contentRoot = contentRootOf(file);
  if (contentRoot.empty()) contentRoot = defaultContentRoot();
  // A path under the content root ("scenes/game.json") works from anywhere.
  if (!file.empty() && !fs::exists(file, ec) && fs::exists(contentRoot + "/" + file, ec))
    file = contentRoot + "/" + file;
  std::string error;
  if (!engine::content::installContent(engine, contentRoot, error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return kExitContentError;
  }
  engine::editor::EditorScript script;
  if (!o.script.empty() && !script.load(o.script, error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return kExitBadArguments;
  }
  engine::editor::Document doc(engine);
  if (!file.empty() && !doc.open(file, error)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return kExitContentError;
  }
  engine::editor::EditorUi ui(engine, doc);
  double now = 0;
  const bool traced = !o.script.empty() || o.trace;
  if (traced)
    ui.setTrace([&script, &now](std::string_view ev, std::initializer_list<engine::trace::Field> fields) {
      script.emit(now, ev, fields);
    });
  PaletteView palettes(contentRoot);
  ui.addPanel({"Palettes", [&palettes] { palettes.draw(); }});
  ui.addAssetKind({"Palette", "palettes", &PaletteView::createPalette});
  ui.addAction({"RockGenerator", "Bake", &bakeIntoContent});
  ui.frameSelection();  // the whole scene first, then the first object is the selection
  const auto roots = doc.roots();
  if (!roots.empty()) ui.select(doc.pointerOf(*roots.front()));
  ui.offerRecovery();
  engine::editor::installSignalHandlers();
  engine::editor::crash::arm();

  engine::editor::HostOptions host;
  host.width = o.width;
  host.height = o.height;
  host.screenshot = o.screenshot;
  host.seconds = o.seconds;
  host.script = o.script.empty() ? nullptr : &script;
  host.trace = o.trace && o.script.empty() ? &script : nullptr;
  host.clock = &now;
  const bool ok = engine::editor::runEditorHost(engine, ui, host, error);
  if (!ok) std::fprintf(stderr, "error: edit: %s\n", error.c_str());
  const int code = !ok ? kExitFailure : ui.exitCode();
  if (traced) script.emit(now, "exit", {{"code", code}});
  if (ok && !o.screenshot.empty())
    std::fprintf(stderr, "edit: %s %dx%d\n", o.screenshot.c_str(), o.width, o.height);
  return code;
}

}  // namespace ore
