#pragma once
// What the screenshot and play commands share: a saved-progress folder for the run and
// loading the first scene by build index or path.
#include <string>

namespace engine {
class Engine;
}

namespace ore {

/// The store opened in `dataDir`, or in a fresh temporary folder (removed at the end) when
/// it is empty. Closes the store when it goes.
class RunData {
 public:
  explicit RunData(const std::string& dataDir);
  ~RunData();
  RunData(const RunData&) = delete;
  RunData& operator=(const RunData&) = delete;

 private:
  std::string temp_;
};

/// Whether a SCENE argument is a build index (digits only) rather than a path.
bool isBuildIndex(const std::string& scene);
/// Loads `scene` (a build index or a path) into the engine; fills `error` when it cannot.
bool loadFirstScene(engine::Engine& engine, const std::string& scene, std::string& error);

}  // namespace ore
