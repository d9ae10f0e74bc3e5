/*
 * Opens the preferences for a run, in a temporary directory deleted afterwards if none is given,
 * and loads its first scene.
 */
#include "apps/oreisles/SceneRun.h"

#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"

#include <filesystem>
#include <unistd.h>

namespace ore {

RunData::RunData(const std::string& dataDir) {
  std::string dir = dataDir;
  if (dir.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "oreisles-run-XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = temp_ = tmpl;
  }
  engine::prefs().open(dir);
}

RunData::~RunData() {
  engine::prefs().close();
  if (!temp_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(temp_, ec);
  }
}

bool loadFirstScene(engine::Engine& engine, const std::string& scene, std::string& error) {
  // At most eight digits keep std::stoi within int: "12" loads as index 12, while "123456789" is
  // passed on as a string.
  const bool isIndex = !scene.empty() && scene.size() < 9 && scene.find_first_not_of("0123456789") == std::string::npos;
  return isIndex ? engine.loadSceneNow(std::stoi(scene), error) : engine.loadSceneNow(scene, -1, error);
}

}  // namespace ore
