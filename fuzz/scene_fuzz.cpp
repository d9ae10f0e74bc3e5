// Feeds arbitrary text to the scene loader: it must report, never crash or leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "apps/oreisles/common/Commands.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

// Runs the input through the scene text check against one engine, built on the first call and kept
// for the whole process. Types are registered before content is installed, and a refused text is a
// normal result, returning 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::Engine* engine = [] {
    ore::registerAllTypes();
    engine::log::setConsole(false);
    auto* e = new engine::Engine();
    std::string err;
    engine::content::installContent(*e, ORE_CONTENT_DIR, err);
    return e;
  }();
  std::string err;
  engine::content::checkSceneText(*engine, std::string_view(reinterpret_cast<const char*>(data), size),
                                  "fuzz.json", err);
  return 0;
}
