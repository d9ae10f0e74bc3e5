#pragma once
// Small maths and scene helpers of the rock tools.
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace game {

class Extensions {
 public:
  /// (-x, -y, -z, w): the inverse of a unit rotation.
  static engine::Quat Inverse(const engine::Quat& q);
  /// (sin(angle/2) * axis, cos(angle/2)); the axis is taken as it is, not normalised.
  static engine::Quat Quaternion(float radians, const engine::Vec3& axis);
  static engine::Vec2 RadianToVector2(float radians);
  static engine::Vec2 DegreeToVector2(float degrees);
  /// Destroys the objects of all children of `t` at once, from the last child to the first.
  static void ClearChildrenEditor(engine::Transform& t);
  /// Three draws in [-1, 1] from the global random generator, x first.
  static engine::Vec3 RandomVectorFloat();
};

}  // namespace game
