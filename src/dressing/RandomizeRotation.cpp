/*
 * Adds one random offset per axis to the object's current world Euler angles at start; a range of
 * 0 leaves that axis unchanged.
 */
#include "src/dressing/RandomizeRotation.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace game {

ORE_DEFINE_COMPONENT(RandomizeRotation)

void RandomizeRotation::describe(engine::TypeBuilder<RandomizeRotation>& t) {
  t.field("randomRotationRange", &RandomizeRotation::randomRotationRange)
      .tooltip("Largest turn per axis, degrees");
}

void RandomizeRotation::onStarted() { RandomizeByAxis(randomRotationRange); }

void RandomizeRotation::RandomizeByAxis(const engine::Vec3& range) {
  const engine::Vec3 e = transform().eulerAngles();
  // Three statements fix the draw order x, y, z; as arguments of one Vec3 call they could be
  // evaluated in another order and change a seeded result.
  const float ax = engine::Random::range(-range.x, range.x);
  const float ay = engine::Random::range(-range.y, range.y);
  const float az = engine::Random::range(-range.z, range.z);
  transform().setEulerAngles(e + engine::Vec3(ax, ay, az));
}

}  // namespace game
