#pragma once
// RGB <-> HSV as the colour palettes use it. Hue is a full turn in [0, 1); saturation and
// value in [0, 1].
//
// Two properties callers may rely on, unlike engine::hsvToRgb:
//   - HSVToRGB with S = 0 returns V in all three channels unclamped (even above 1);
//   - a hue of exactly 1 gives red again and a slightly negative one still gives a colour
//     (both wrap through the sector table), anything further out gives black.
// RGBToHSV picks the dominant channel with ties going to red, then green: blue only when
// strictly above both others, green only when strictly above red.
#include "engine/core/Math.h"

namespace game {

struct ColorConvert {
  /// An opaque colour; channels clamped to [0, 1] except in the grey case above.
  static engine::Color HSVToRGB(float h, float s, float v);
  /// Alpha is ignored.
  static void RGBToHSV(const engine::Color& color, float& h, float& s, float& v);
  /// The shared tail of RGBToHSV: `offset` is 0, 2 or 4 for red, green or blue dominant,
  /// `one` and `two` the other two channels in hue order.
  static void RGBToHSVHelper(float offset, float dominant, float one, float two, float& h, float& s,
                             float& v);
};

}  // namespace game
