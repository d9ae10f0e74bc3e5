#include "src/util/MathUtil.h"

#include <stb_perlin.h>

#include <cmath>
#include <limits>

#include "engine/core/Transform.h"

namespace game {

float MathUtil::Map(float val, float low1, float high1, float low2, float high2) {
  return (val - low1) * ((high2 - low2) / (high1 - low1)) + low2;
}

float MathUtil::Saturate(float val) { return engine::math::clamp01(val); }

float MathUtil::PerlinNoise(float x, float y) { return 0.5f + 0.5f * stb_perlin_noise3(x, y, 0, 0, 0, 0); }

float MathUtil::PerlinVolume(const engine::Vec3& point, float perlinScale, int seed) {
  const float x = point.x * perlinScale + static_cast<float>(seed);
  const float y = point.y * perlinScale + static_cast<float>(seed + 5);
  const float z = point.z * perlinScale + static_cast<float>(seed - 7);
  const float sum = PerlinNoise(x, y) + PerlinNoise(y, z) + PerlinNoise(x, z) + PerlinNoise(y, x) +
                    PerlinNoise(z, y) + PerlinNoise(z, x);
  return sum / 6;
}

engine::Quat MathUtil::FindRelativeRotation(const engine::Transform& from, const engine::Transform& to) {
  return from.rotation() * glm::inverse(to.rotation());
}

engine::Vec2 MathUtil::RotateVector2(const engine::Vec2& vec, float angle) {
  const float radians = angle * 0.017453292f;
  const float c = std::cos(radians), s = std::sin(radians);
  return {vec.x * c - vec.y * s, vec.x * s + vec.y * c};
}

float MathUtil::GetSignedAngle(const TransformData& transformData, const engine::Vec3& target) {
  engine::Vec3 d = target - transformData.position;
  if (glm::dot(d, d) == 0) return 0;
  const engine::Vec3 up = transformData.up();
  const float upLength = glm::dot(up, up);
  if (upLength >= std::numeric_limits<float>::epsilon()) d -= up * (glm::dot(d, up) / upLength);
  // engine::math::angle reads 0 for a vector too short to tell (straight above or below),
  // which keeps the sign at +1 there. Exactly square to the right axis (straight ahead or
  // behind) is the left side, so straight ahead reads -0: that case is settled here, since
  // acos(0) comes out a hair over 90 degrees with one C library and a hair under with another.
  const engine::Vec3 right = transformData.right();
  const float fromRight = engine::math::angle(d, right);
  const bool rightSide = glm::dot(d, right) == 0 ? fromRight == 0 : fromRight < 90;
  return (rightSide ? 1.0f : -1.0f) * engine::math::angle(d, transformData.forward());
}

}  // namespace game
