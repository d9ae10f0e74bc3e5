#include "apps/oreisles/Commands.h"

#include "engine/content/ContentTypes.h"
#include "engine/gfx/GfxTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "src/core/GameTypes.h"

namespace ore {

std::string defaultContentRoot() {
#ifdef ORE_DEFAULT_CONTENT
  return ORE_DEFAULT_CONTENT;
#else
  return "content";
#endif
}

void installServices(engine::Engine& engine, bool) { engine::installPhysics(engine); }

void registerAllTypes() {
  engine::registerContentTypes();
  engine::gfx::registerGfxTypes();
  engine::registerPhysicsTypes();
  game::registerGameTypes();
}

}  // namespace ore
