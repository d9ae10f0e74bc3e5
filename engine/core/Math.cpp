#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color hsvToRgb(float h, float s, float v) {
  h = h - std::floor(h);
  const float scaled = h * 6.0f;
  const int sector = static_cast<int>(scaled) % 6;
  const float f = scaled - std::floor(scaled);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0:
      return {v, t, p, 1};
    case 1:
      return {q, v, p, 1};
    case 2:
      return {p, v, t, 1};
    case 3:
      return {p, q, v, 1};
    case 4:
      return {t, p, v, 1};
    default:
      return {v, p, q, 1};
  }
}

namespace math {

float wrapDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  // fmod of a tiny negative value can round up to exactly 360.
  if (d >= 360.0f) d = 0;
  return d;
}

Quat angleAxis(float degrees, const Vec3& axis) {
  const float len = glm::length(axis);
  if (len < 1e-9f) return Quat(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat euler(const Vec3& d) {
  return angleAxis(d.y, up()) * angleAxis(d.x, right()) * angleAxis(d.z, forward());
}

Vec3 eulerAngles(const Quat& q) {
  // With R = Ry * Rx * Rz: R[1][2] = -sin x, R[1][0] = cos x sin z, R[1][1] = cos x cos z,
  // R[0][2] = sin y cos x, R[2][2] = cos y cos x (row, column).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };
  const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
  float x, y, z;
  if (std::abs(sx) > 0.99999f) {
    x = std::asin(sx);
    z = 0;
    y = std::atan2(-at(2, 0), at(0, 0));
  } else {
    x = std::asin(sx);
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  }
  return {wrapDegrees(x * kRad2Deg), wrapDegrees(y * kRad2Deg), wrapDegrees(z * kRad2Deg)};
}

Quat lookRotation(const Vec3& forwardDir, const Vec3& upDir) {
  const float len = glm::length(forwardDir);
  if (len < 1e-9f) return Quat(1, 0, 0, 0);
  const Vec3 f = forwardDir / len;
  Vec3 r = glm::cross(upDir, f);
  if (glm::length(r) < 1e-6f) {
    // Forward is parallel to up: pick any right axis perpendicular to forward.
    r = glm::cross(std::abs(f.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float angle(const Quat& a, const Quat& b) {
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

float angle(const Vec3& a, const Vec3& b) {
  const float den = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (den < 1e-15f) return 0;
  return std::acos(std::clamp(glm::dot(a, b) / den, -1.0f, 1.0f)) * kRad2Deg;
}

Quat fromToRotation(const Vec3& from, const Vec3& to) {
  const float lf = glm::length(from), lt = glm::length(to);
  if (lf == 0 || lt == 0) return Quat(1, 0, 0, 0);
  const Vec3 a = from / lf, b = to / lt;
  const float d = glm::dot(a, b);
  if (d < -0.999999f) {
    Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vec3(0, 1, 0), a);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  const Vec3 c = glm::cross(a, b);
  return glm::normalize(Quat(1 + d, c.x, c.y, c.z));
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float total = angle(from, to);
  if (total <= 0) return to;
  const float t = std::min(1.0f, maxDegrees / total);
  return glm::normalize(glm::slerp(from, to, t));
}

Vec3 rotateTowards(const Vec3& current, const Vec3& target, float maxRadians, float maxLengthDelta) {
  const float from = glm::length(current);
  const float to = glm::length(target);
  if (from < 1e-9f || to < 1e-9f) return moveTowards(current, target, maxLengthDelta);
  const Vec3 a = current / from;
  const Vec3 b = target / to;
  const float cosine = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
  const float total = std::acos(cosine);
  const float length = moveTowards(from, to, maxLengthDelta);
  if (total <= maxRadians) return b * length;
  // The unit vector in the plane of a and b, at right angles to a, on b's side.
  Vec3 side = b - a * cosine;
  if (glm::length(side) < 1e-6f) {
    // Opposite directions: any plane through a will do. Turn about world up, so that a level
    // vector stays level (a character turning round on the ground never pitches over).
    side = glm::cross(std::abs(a.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), a);
  }
  side = glm::normalize(side);
  return (a * std::cos(maxRadians) + side * std::sin(maxRadians)) * length;
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 d = target - current;
  const float dist = glm::length(d);
  if (dist <= maxDelta || dist == 0) return target;
  return current + d / dist * maxDelta;
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace math
}  // namespace engine
