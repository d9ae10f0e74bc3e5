/*
 * Gives its object a single push at start and makes sure something will remove it afterwards.
 */
#include "src/mining/BrokenForce.h"

#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "src/mining/Debris.h"

namespace game {

ORE_DEFINE_COMPONENT(BrokenForce)

void BrokenForce::describe(engine::TypeBuilder<BrokenForce>& t) {
  t.field("_rigidbody", &BrokenForce::_rigidbody);
  t.field("moveDirection", &BrokenForce::moveDirection);
}

void BrokenForce::onStarted() {
  // Gives (0, 1, -1), so the blast below starts at the position plus (0, -1, 1).
  moveDirection = engine::math::up() - engine::math::forward();
  _rigidbody = getComponent<engine::RigidBody>();
  if (engine::RigidBody* body = _rigidbody.get())
    body->addExplosionForce(200, transform().position() - moveDirection, 200);
  if (!getComponent<Debris>()) object().addComponent<Debris>();
}

}  // namespace game
