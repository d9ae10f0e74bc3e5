/*
 * Turns linear progress into eased progress with a closed formula for each curve, keeping no state
 * between calls.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace engine::tween {

float evaluate(Ease ease, float t) {
  t = math::clamp01(t);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      // Two parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      const float u = 1 - t;
      return 1 - 4 * u * u * u;
    }
    case Ease::InSine:
      return 1 - std::cos(t * math::kPi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * math::kPi * 0.5f);
    case Ease::InOutSine:
      return 0.5f * (1 - std::cos(t * math::kPi));
    case Ease::OutBack: {
      // The usual overshoot of about 10 % of the way.
      constexpr float s = 1.70158f;
      // u runs from -1 to 0, so the two terms sum to -1 at the start and vanish at the end.
      const float u = t - 1;
      return 1 + (s + 1) * u * u * u + s * u * u;
    }
  }
  return t;
}

}  // namespace engine::tween
