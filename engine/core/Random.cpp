/*
 * Draws everything from one generator state shared by the whole process. seed() fills its four
 * words, next() advances them, and the floats, integers, colours and points are all built on
 * next(), so each draw shifts the results of later ones.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {
namespace {

struct State {
  std::uint32_t x = 123456789, y = 362436069, z = 521288629, w = 88675123;
};
State g_state;

std::uint32_t splitmix(std::uint64_t& s) {
  std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>(z ^ (z >> 31));
}

}  // namespace

void Random::seed(std::uint32_t seed) {
  std::uint64_t s = seed;
  g_state.x = splitmix(s);
  g_state.y = splitmix(s);
  g_state.z = splitmix(s);
  g_state.w = splitmix(s);
  // An all-zero state would make next() return 0 forever, since shifts and xors of zero stay zero.
  if ((g_state.x | g_state.y | g_state.z | g_state.w) == 0) g_state.w = 1;
}

std::uint32_t Random::next() {
  State& s = g_state;
  const std::uint32_t t = s.x ^ (s.x << 11);
  s.x = s.y;
  s.y = s.z;
  s.z = s.w;
  s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
  return s.w;
}

float Random::value() {
  // 23 bits mapped onto [0, 1] with both ends reachable.
  return static_cast<float>(next() >> 9) / static_cast<float>((1u << 23) - 1);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

int Random::range(int min, int max) {
  if (max <= min) return min;
  // Subtracting in 64 bits avoids int overflow: from -2000000000 to 2000000000 the span is
  // 4000000000, which still fits in 32 unsigned bits.
  const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(static_cast<std::int64_t>(min) + next() % span);
}

Color Random::colorHSV(float hueMin, float hueMax, float satMin, float satMax, float valMin, float valMax,
                       float alphaMin, float alphaMax) {
  const float h = range(hueMin, hueMax), s = range(satMin, satMax), v = range(valMin, valMax);
  Color c = hsvToRgb(h, s, v);
  c.a = range(alphaMin, alphaMax);
  return c;
}

Vec3 Random::insideUnitSphere() {
  for (;;) {
    Vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
    // Points outside the sphere are drawn again, so a call takes three next() values or a larger
    // multiple of three.
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    Vec2 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace engine
