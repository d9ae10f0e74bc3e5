/*
 * Turns a held "Jump" into a load request for the active scene's own name, leaving the loading to
 * the runtime.
 */
#include "src/world/SceneReloader.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace game {

ORE_DEFINE_COMPONENT(SceneReloader)

void SceneReloader::describe(engine::TypeBuilder<SceneReloader>&) {}

void SceneReloader::onFrame() {
  engine::Runtime& e = engine();
  if (e.input().button("Jump")) e.requestSceneLoad(e.activeScene().name());
}

}  // namespace game
