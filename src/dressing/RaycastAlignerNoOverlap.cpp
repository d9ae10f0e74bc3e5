/*
 * Places at most one random template on the surface below the object. The start step first checks
 * that there are templates, PositionRaycast then finds the surface and tests the spot, and Pick
 * makes the copy. Each stage ends the work quietly or with a log line when it has nothing to pass
 * on.
 */
#include "src/dressing/RaycastAlignerNoOverlap.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "src/dressing/TemplatePicking.h"
#include "src/util/ListExtend.h"

namespace game {

ORE_DEFINE_COMPONENT(RaycastAlignerNoOverlap)

void RaycastAlignerNoOverlap::describe(engine::TypeBuilder<RaycastAlignerNoOverlap>& t) {
  t.field("itemsToPickFrom", &RaycastAlignerNoOverlap::itemsToPickFrom);
  t.field("raycastDistance", &RaycastAlignerNoOverlap::raycastDistance).tooltip("Length of the downward ray");
  t.field("overlapTestBoxSize", &RaycastAlignerNoOverlap::overlapTestBoxSize)
      .tooltip("Half-size of the occupancy test box");
  t.field("spawnedObjectLayer", &RaycastAlignerNoOverlap::spawnedObjectLayer)
      .tooltip("Layers that count as occupying the spot");
}

void RaycastAlignerNoOverlap::onStarted() {
  if (hasTemplates(itemsToPickFrom, *this)) PositionRaycast();
}

void RaycastAlignerNoOverlap::PositionRaycast() {
  engine::PhysicsWorld* world = engine().service<engine::PhysicsWorld>();
  if (!world) return;
  engine::RaycastHit hit;
  if (!world->raycast(transform().position(), {0, -1, 0}, hit, raycastDistance)) return;
  // The same rotation turns the test box and the copy, so the tested space is tilted as the copy
  // will be.
  const engine::Quat r = rotationFromUp(hit.normal);
  // The box is placed at the hit point itself and so reaches below the surface too: a ground
  // collider on one of `spawnedObjectLayer`'s layers would count as occupying the spot.
  const std::vector<engine::Collider*> found =
      world->overlapBox(hit.point, engine::Vec3(overlapTestBoxSize), r, spawnedObjectLayer, 1);
  engine::log::info("number of colliders found {}", found.size());
  if (!found.empty()) {
    engine::log::info("name of collider 0 found {}", found[0]->object().name());
    return;
  }
  engine::log::info("spawned robot");
  Pick(hit.point, r);
}

void RaycastAlignerNoOverlap::Pick(const engine::Vec3& position, const engine::Quat& rotation) {
  if (const engine::Prefab* item = ListExtend::SelectRandom(itemsToPickFrom))
    engine::instantiate(*item, position, rotation);
}

}  // namespace game
