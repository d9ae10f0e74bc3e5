/*
 * Offsets the object's world Euler angles once, at start, with an independent draw for each axis.
 */
#include "src/dressing/RandomResRotation.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace game {

ORE_DEFINE_COMPONENT(RandomResRotation)

void RandomResRotation::describe(engine::TypeBuilder<RandomResRotation>& t) {
  t.field("randomRotation", &RandomResRotation::randomRotation).tooltip("Largest turn per axis, degrees");
}

void RandomResRotation::onStarted() {
  engine::Vec3 e = transform().eulerAngles();
  // The range is centred on the current angle: with a limit of 10, an angle of 30 ends between 20
  // and 40, and a limit of 0 keeps it.
  e.x += engine::Random::range(-randomRotation.x, randomRotation.x);
  e.y += engine::Random::range(-randomRotation.y, randomRotation.y);
  e.z += engine::Random::range(-randomRotation.z, randomRotation.z);
  transform().setEulerAngles(e);
}

}  // namespace game
