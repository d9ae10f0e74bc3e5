/*
 * Asks the engine for a single scene load when the component starts, passing the
 * inspector-editable index on as a plain int.
 */
#include "src/world/BootLoader.h"

#include "engine/core/Runtime.h"

namespace game {

ORE_DEFINE_COMPONENT(BootLoader)

void BootLoader::describe(engine::TypeBuilder<BootLoader>& t) {
  t.field("sceneIndex", &BootLoader::sceneIndex).tooltip("Build index loaded at start");
}

void BootLoader::onStarted() { engine().requestSceneLoad(static_cast<int>(sceneIndex)); }

}  // namespace game
