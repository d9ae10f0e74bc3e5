/*
 * Adds the angle without scaling by time: at 50 physics steps a second the default 2 gives 100
 * degrees.
 */
#include "src/dressing/Rotator.h"

#include "engine/core/Object.h"

namespace game {

ORE_DEFINE_COMPONENT(Rotator)

void Rotator::describe(engine::TypeBuilder<Rotator>& t) {
  t.field("rotationSpeed", &Rotator::rotationSpeed).tooltip("Degrees per physics step");
  t.field("rotate", &Rotator::rotate);
}

void Rotator::onPhysicsStep() {
  if (rotate) transform().rotate({0, 0, rotationSpeed});
}

}  // namespace game
