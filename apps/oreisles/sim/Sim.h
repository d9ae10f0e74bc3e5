#pragma once
// `oreisles sim`: a scene headless on a simulated clock under a script, its trace as JSON
// Lines on standard output.
#include <optional>
#include <string>
#include <vector>

namespace ore {

struct SimOptions {
  std::string scene;  // a scene file path or a build index
  std::string contentRoot;
  std::string scriptPath;
  double seconds = 5;
  double frameDt = 1.0 / 60.0;
  int width = 540, height = 960;  // the view touches are given in, pixels
  unsigned seed = 1;
  std::string dataDir;
  std::vector<std::string> setPrefs;  // KEY=VALUE
  std::optional<std::string> trace;   // comma list of kinds; default all but watch
  std::vector<std::string> watches;
};
int runSim(const SimOptions& options);

}  // namespace ore
