/*
 * Scales the turn by frame time, so the speed does not depend on the frame rate: 90 degrees at
 * speed 2 over 0.02 s turns 3.6.
 */
#include "src/dressing/Rotate.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace game {

ORE_DEFINE_COMPONENT(Rotate)

void Rotate::describe(engine::TypeBuilder<Rotate>& t) {
  t.field("speed", &Rotate::speed);
  t.field("eulerAngles", &Rotate::eulerAngles)
      .tooltip("Degrees per second per axis, before the speed factor");
}

void Rotate::onFrame() { transform().rotate(eulerAngles * speed * engine().time().deltaTime()); }

}  // namespace game
