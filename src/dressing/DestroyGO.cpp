/*
 * Schedules the removal of its object from onStarted, reading destroyTime at that moment.
 */
#include "src/dressing/DestroyGO.h"

#include "engine/core/Runtime.h"

namespace game {

ORE_DEFINE_COMPONENT(DestroyGO)

void DestroyGO::describe(engine::TypeBuilder<DestroyGO>& t) {
  t.field("destroyTime", &DestroyGO::destroyTime).tooltip("Seconds after start");
}

void DestroyGO::onStarted() { engine().destroy(object(), destroyTime); }

}  // namespace game
