#pragma once
// Easing curves: map a tween's linear progress t in 0..1 to the share of the way covered.
// Every curve gives 0 at t = 0 and 1 at t = 1; OutBack overshoots 1 on the way.
#include <array>
#include <string_view>
#include <utility>

#include "engine/core/ValueTraits.h"

namespace engine::tween {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  OutBack
};

/// The eased progress at `t` (clamped to 0..1 first).
float evaluate(Ease ease, float t);

}  // namespace engine::tween

template <>
struct engine::EnumNames<engine::tween::Ease> {
  using E = engine::tween::Ease;
  static constexpr std::array<std::pair<std::string_view, E>, 11> values{{
      {"Linear", E::Linear},
      {"InQuad", E::InQuad},
      {"OutQuad", E::OutQuad},
      {"InOutQuad", E::InOutQuad},
      {"InCubic", E::InCubic},
      {"OutCubic", E::OutCubic},
      {"InOutCubic", E::InOutCubic},
      {"InSine", E::InSine},
      {"OutSine", E::OutSine},
      {"InOutSine", E::InOutSine},
      {"OutBack", E::OutBack},
  }};
};
