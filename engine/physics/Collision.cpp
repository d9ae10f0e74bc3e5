/*
 * Reaches the other side through its collider: rigidbody() answers null without one, while
 * object() and transform() need it set.
 */
#include "engine/physics/Collision.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace engine {

RigidBody* Collision::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Object& Collision::object() const { return collider->object(); }
Transform& Collision::transform() const { return collider->transform(); }

}  // namespace engine
