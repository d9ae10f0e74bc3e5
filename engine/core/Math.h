#pragma once
// Math types and the engine's rotation conventions.
//
// Coordinates are left-handed, Y up, +Z forward, +X right, metres. Rotations are
// quaternions; Euler angles are degrees applied Z first, then X, then Y
// (q = qY * qX * qZ) and are read back into [0, 360).
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// An RGBA colour with float channels, nominally 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  Vec4 vec() const { return {r, g, b, a}; }
  static Color fromVec(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
  friend bool operator==(const Color&, const Color&) = default;
};

/// Converts hue, saturation, value (each 0..1) to an opaque RGB colour.
Color hsvToRgb(float h, float s, float v);

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline Vec3 forward() { return {0, 0, 1}; }
inline Vec3 up() { return {0, 1, 0}; }
inline Vec3 right() { return {1, 0, 0}; }

/// Rotation from Euler degrees in the engine's order (Z, then X, then Y).
Quat euler(const Vec3& degrees);
/// Euler degrees of a rotation, each in [0, 360).
Vec3 eulerAngles(const Quat& q);
/// Rotation of `degrees` about `axis` (need not be normalised).
Quat angleAxis(float degrees, const Vec3& axis);
/// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
/// A zero forward gives the identity.
Quat lookRotation(const Vec3& forward, const Vec3& up = {0, 1, 0});
/// The shortest rotation that turns direction `from` into direction `to` (neither need be
/// normalised). Opposite directions turn half a turn about an axis perpendicular to both;
/// a zero vector gives the identity.
Quat fromToRotation(const Vec3& from, const Vec3& to);
/// Rotates from `from` toward `to` by at most `maxDegrees`.
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// Angle in degrees between two rotations.
float angle(const Quat& a, const Quat& b);
/// Angle in degrees between two vectors (0 when either is zero).
float angle(const Vec3& a, const Vec3& b);
/// Turns the vector `current` toward `target` by at most `maxRadians` and changes its
/// length toward the target's by at most `maxLengthDelta`. A zero vector on either side
/// moves `current` straight toward `target` instead (by at most `maxLengthDelta`). Opposite
/// vectors turn about world up (about x when they lie along world up), so level stays level.
Vec3 rotateTowards(const Vec3& current, const Vec3& target, float maxRadians, float maxLengthDelta);
/// Moves `current` toward `target` by at most `maxDelta`.
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float moveTowards(float current, float target, float maxDelta);
/// Wraps an angle in degrees into [0, 360).
float wrapDegrees(float degrees);
inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace math
}  // namespace engine
