/*
 * Moves the boat along its local x axis each frame while the boarding flag is set; starting clears
 * the flag, whatever value it held.
 */
#include "src/world/BoatFinish.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace game {

ORE_DEFINE_COMPONENT(BoatFinish)

void BoatFinish::describe(engine::TypeBuilder<BoatFinish>& t) {
  t.field("speed", &BoatFinish::speed).tooltip("World units per second");
  t.field("_floatBoat", &BoatFinish::_floatBoat).tooltip("Set when the character is aboard");
}

void BoatFinish::onStarted() { _floatBoat = false; }

void BoatFinish::onFrame() {
  // Scaled by frame time: speed 3 over a 0.02 s frame moves 0.06 units.
  if (_floatBoat) transform().translate({-speed * engine().time().deltaTime(), 0, 0}, true);
}

}  // namespace game
