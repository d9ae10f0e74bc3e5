/*
 * Opens the process-wide preferences for as long as a RunData lives, and turns a scene argument
 * into a load by index or by path.
 */
#include "apps/oreisles/common/SceneRun.h"

#include <unistd.h>

#include <filesystem>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"

namespace ore {

RunData::RunData(const std::string& dataDir) {
  std::string dir = dataDir;
  if (dir.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "oreisles-run-XXXXXX").string();
    // temp_ is set only for a folder made here, so the destructor never removes one the caller
    // named.
    if (mkdtemp(tmpl.data())) dir = temp_ = tmpl;
  }
  engine::prefs().open(dir);
}

RunData::~RunData() {
  // Closed first, so that the store is not open on a folder being deleted.
  engine::prefs().close();
  if (!temp_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(temp_, ec);
  }
}

bool isBuildIndex(const std::string& scene) {
  return !scene.empty() && scene.find_first_not_of("0123456789") == std::string::npos;
}

bool loadFirstScene(engine::Engine& engine, const std::string& scene, std::string& error) {
  if (!isBuildIndex(scene)) return engine.loadSceneNow(scene, -1, error);
  // Past nine digits no index can exist; the engine then reports the index as missing.
  return engine.loadSceneNow(scene.size() <= 9 ? std::stoi(scene) : std::numeric_limits<int>::max(), error);
}

}  // namespace ore
