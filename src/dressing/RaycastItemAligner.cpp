/*
 * Places one copy of a fixed template on the surface below the object, in a single pass at start:
 * ray, hit point and normal, then the copy.
 */
#include "src/dressing/RaycastItemAligner.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "src/dressing/TemplatePicking.h"

namespace game {

ORE_DEFINE_COMPONENT(RaycastItemAligner)

void RaycastItemAligner::describe(engine::TypeBuilder<RaycastItemAligner>& t) {
  t.field("raycastDistance", &RaycastItemAligner::raycastDistance).tooltip("Length of the downward ray");
  t.field("objectToSpawn", &RaycastItemAligner::objectToSpawn);
}

void RaycastItemAligner::onStarted() { PositionRaycast(); }

void RaycastItemAligner::PositionRaycast() {
  engine::PhysicsWorld* world = engine().service<engine::PhysicsWorld>();
  // Without a physics service there is no ray to cast, so nothing is placed and nothing is logged.
  if (!world) return;
  engine::RaycastHit hit;
  if (!world->raycast(transform().position(), {0, -1, 0}, hit, raycastDistance)) return;
  engine::instantiate(objectToSpawn, hit.point, rotationFromUp(hit.normal));
}

}  // namespace game
