#pragma once
// A pose (world position and rotation) detached from any scene object: a plain value,
// copied on assignment.
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace game {

struct TransformData {
  engine::Vec3 position{0};
  engine::Quat rotation{1, 0, 0, 0};

  TransformData() = default;
  TransformData(const engine::Vec3& position, const engine::Quat& rotation);
  /// The transform's world position and world rotation, as they are now.
  explicit TransformData(const engine::Transform& transform);

  void Set(const engine::Vec3& position, const engine::Quat& rotation);
  void Set(const engine::Transform& transform);
  void Set(const TransformData& other);

  /// The rotation applied to the unit axes; `left` is always minus `right`, and so on.
  engine::Vec3 right() const { return rotation * engine::Vec3(1, 0, 0); }
  engine::Vec3 up() const { return rotation * engine::Vec3(0, 1, 0); }
  engine::Vec3 forward() const { return rotation * engine::Vec3(0, 0, 1); }
  engine::Vec3 left() const { return rotation * engine::Vec3(-1, 0, 0); }
  engine::Vec3 down() const { return rotation * engine::Vec3(0, -1, 0); }
  engine::Vec3 back() const { return rotation * engine::Vec3(0, 0, -1); }

  /// Writes "[Varnel.TransformData] Position: (x, y, z) Rotation: (x, y, z, w)" (two
  /// decimals each) as a plain message line.
  void Debug() const;

  /// The pose `lerp` of the way from `t1` to `t2`, `lerp` clamped to 0..1: the positions
  /// interpolated linearly, the rotations component-wise along the shorter way round and
  /// normalised.
  static TransformData Lerp(const TransformData& t1, const TransformData& t2, float lerp);
};

}  // namespace game
