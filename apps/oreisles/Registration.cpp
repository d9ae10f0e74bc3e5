#include "apps/oreisles/Commands.h"

#include "engine/content/ContentTypes.h"
#include "engine/gfx/GfxTypes.h"
#include "src/core/GameTypes.h"

namespace ore {

std::string defaultContentRoot() {
#ifdef ORE_DEFAULT_CONTENT
  return ORE_DEFAULT_CONTENT;
#else
  return "content";
#endif
}

void installServices(engine::Engine&, bool) {}

void registerAllTypes() {
  engine::registerContentTypes();
  engine::gfx::registerGfxTypes();
  game::registerGameTypes();
}

}  // namespace ore
