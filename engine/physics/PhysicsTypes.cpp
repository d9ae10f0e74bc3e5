/*
 * Touches the static type of each physics component so that it is registered, and gives an engine
 * its PhysicsWorld service; looking the service up first keeps a repeated call from adding a
 * second world.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void registerPhysicsTypes() {
  RigidBody::staticType();
  Collider::staticType();
  BoxCollider::staticType();
  SphereCollider::staticType();
  CapsuleCollider::staticType();
  MeshCollider::staticType();
}

void installPhysics(Runtime& engine) {
  if (!engine.service<PhysicsWorld>()) engine.addService<PhysicsWorld>(engine);
}

}  // namespace engine
