// Feeds arbitrary text as a scenario script to `oreisles sim` on the demo scene: every bad
// script must end as one error line (exit 2), never crash, hang or leak.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "apps/oreisles/sim/Sim.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string script = [] {
    // The trace of a run is not what is checked here.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return (std::filesystem::temp_directory_path() /
            ("ore-script-fuzz-" + std::to_string(::getpid()) + ".json"))
        .string();
  }();
  std::ofstream(script, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  ore::SimOptions o;
  o.scene = std::string(ORE_CONTENT_DIR) + "/scenes/demo.json";
  o.contentRoot = ORE_CONTENT_DIR;
  o.scriptPath = script;
  o.seconds = 0.25;
  o.trace = "end";
  ore::runSim(o);
  return 0;
}
