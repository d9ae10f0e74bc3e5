#pragma once
// Small scalar, noise and rotation maths. Angles are in degrees.
#include "engine/core/Math.h"
#include "src/util/TransformData.h"

namespace engine {
class Transform;
}

namespace game {

class MathUtil {
 public:
  MathUtil() = delete;

  /// `val` mapped from [low1, high1] onto [low2, high2], without clamping; equal `low1`
  /// and `high1` divide by zero (an infinite or not-a-number result, by float rules).
  static float Map(float val, float low1, float high1, float low2, float high2);
  /// `val` clamped to 0..1.
  static float Saturate(float val);
  /// A 3D field from six 2D Perlin samples over the axis pairs of the scaled point, each
  /// axis shifted by its own offset of `seed`; values roughly in 0..1. The same inputs
  /// give the same value on every run and machine.
  static float PerlinVolume(const engine::Vec3& point, float perlinScale, int seed);
  /// Two-dimensional Perlin noise, roughly in 0..1 (0.5 on the integer lattice).
  static float PerlinNoise(float x, float y);
  /// The world rotation of `from` times the inverse of the world rotation of `to`.
  static engine::Quat FindRelativeRotation(const engine::Transform& from, const engine::Transform& to);
  /// `vec` turned counter-clockwise by `angle` degrees.
  static engine::Vec2 RotateVector2(const engine::Vec2& vec, float angle);
  /// The angle from the pose's forward axis to `target`, measured in the pose's horizontal
  /// plane, in [-180, 180]: positive on the pose's right side, negative on its left and
  /// straight behind. Straight ahead reads -0, straight above (or the position itself) 0.
  static float GetSignedAngle(const TransformData& transformData, const engine::Vec3& target);
};

}  // namespace game
