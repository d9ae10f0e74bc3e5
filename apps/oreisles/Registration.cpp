#include "apps/oreisles/Commands.h"

#include "engine/audio/Audio.h"
#include "engine/content/ContentTypes.h"
#include "engine/core/Engine.h"
#include "engine/gfx/GfxTypes.h"
#include "engine/gfx/RenderService.h"
#include "engine/nav/NavTypes.h"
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

void installServices(engine::Engine& engine, bool withRenderer) {
  engine::installPhysics(engine);
  engine::installNavigation(engine);
  // Installed even for runs that draw nothing: it also empties the overlay every frame.
  auto& render = engine.addService<engine::gfx::RenderService>();
  render.setEnabled(withRenderer);
  // Sound only where a person is watching; headless runs mix nothing.
  engine.addService<engine::audio::AudioService>(withRenderer);
}

void registerAllTypes() {
  engine::registerContentTypes();
  engine::gfx::registerGfxTypes();
  engine::registerPhysicsTypes();
  engine::registerNavTypes();
  game::registerGameTypes();
}

}  // namespace ore
