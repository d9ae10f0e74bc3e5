/*
 * Prints an error and returns kExitFailure, which runPlay passes on.
 */
#include "apps/oreisles/Commands.h"

#include <cstdio>

namespace ore {

int runSim(const SimOptions&) {
  std::fprintf(stderr, "error: sim: not built yet\n");
  return kExitFailure;
}

}  // namespace ore
