#include "apps/oreisles/Commands.h"

#include <cstdio>

namespace ore {

// Until the windowed game exists, play runs the first scene of the build list headless
// through the scenario runner, and says so.
int runPlay(const PlayOptions& options) {
  std::fprintf(stderr, "oreisles play: no window yet; running the boot scene headless through 'oreisles sim'\n");
  SimOptions sim;
  sim.scene = "0";
  sim.contentRoot = options.contentRoot;
  sim.seed = options.seed;
  sim.dataDir = options.dataDir;
  sim.seconds = 10;
  return runSim(sim);
}

}  // namespace ore
