#pragma once
// The process-wide random generator. Deterministic for a seed on every platform (its own
// xorshift128 state and float conversions, no standard distributions).
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Random {
 public:
  static void seed(std::uint32_t seed);
  /// A float in [min, max], both bounds included.
  static float range(float min, float max);
  /// An integer in [min, max), max excluded; min when max <= min.
  static int range(int min, int max);
  /// An integer in [0, count), or 0 when count <= 0.
  static int index(int count) { return range(0, count); }
  /// A float in [0, 1], both included.
  static float value();
  /// A colour with hue, saturation, value and alpha drawn from the ranges.
  static Color colorHSV(float hueMin = 0, float hueMax = 1, float satMin = 0, float satMax = 1,
                        float valMin = 0, float valMax = 1, float alphaMin = 1, float alphaMax = 1);
  static Vec3 insideUnitSphere();
  static Vec2 insideUnitCircle();
  /// The raw next 32 bits.
  static std::uint32_t next();
};

}  // namespace engine
