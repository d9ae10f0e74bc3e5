#pragma once
// What a collision-enter callback receives: the other collider, where the two touch and
// how fast they met.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class RigidBody;
class Object;
class Transform;

struct ContactPoint {
  Vec3 point{0};
  /// Points away from the other collider, toward the receiver's side.
  Vec3 normal{0, 1, 0};
  /// Negative while the shapes overlap.
  float separation = 0;
};

struct Collision {
  /// The other collider.
  Collider* collider = nullptr;
  std::vector<ContactPoint> contacts;
  /// The receiver's body velocity minus the other's, both taken before the step in which
  /// the contact began (a static side counts as still).
  Vec3 relativeVelocity{0};

  /// The other collider's body, or null when it is static.
  RigidBody* rigidbody() const;
  Object& object() const;
  Transform& transform() const;
};

}  // namespace engine
