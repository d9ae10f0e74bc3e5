/*
 * Refuses a screenshot request with a message on stderr and kExitFailure.
 */
#include "apps/oreisles/Commands.h"

#include <cstdio>

namespace ore {

int runScreenshot(const ScreenshotOptions&) {
  std::fprintf(stderr, "error: screenshot: this build has no renderer\n");
  return kExitFailure;
}

}  // namespace ore
