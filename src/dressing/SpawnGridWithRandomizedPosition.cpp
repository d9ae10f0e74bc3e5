/*
 * Overrides the base grid's position hook with draws from the global generator, so the layout
 * follows the seed in force.
 */
#include "src/dressing/SpawnGridWithRandomizedPosition.h"

#include "engine/core/Random.h"

namespace game {

ORE_DEFINE_COMPONENT(SpawnGridWithRandomizedPosition)

void SpawnGridWithRandomizedPosition::describe(engine::TypeBuilder<SpawnGridWithRandomizedPosition>& t) {
  t.inherit<SpawnPrefabGrid>();
  t.field("positionRandomization", &SpawnGridWithRandomizedPosition::positionRandomization)
      .tooltip("Largest jitter per axis");
}

engine::Vec3 SpawnGridWithRandomizedPosition::RandomizedPosition(const engine::Vec3& cell) {
  // Separate locals fix the draw order; as arguments of one constructor call the three draws would
  // have no specified order.
  const float jx = engine::Random::range(-positionRandomization.x, positionRandomization.x);
  const float jy = engine::Random::range(-positionRandomization.y, positionRandomization.y);
  const float jz = engine::Random::range(-positionRandomization.z, positionRandomization.z);
  return cell + engine::Vec3(jx, jy, jz);
}

}  // namespace game
