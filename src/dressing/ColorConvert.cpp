/*
 * Converts single colours between RGB and HSV with plain arithmetic and no state. RGBToHSV only
 * decides which channel dominates, and its helper computes the result; HSVToRGB goes back through
 * a table of six hue sectors.
 */
#include "src/dressing/ColorConvert.h"

#include <algorithm>
#include <cmath>

namespace game {

engine::Color ColorConvert::HSVToRGB(float h, float s, float v) {
  if (s == 0) return {v, v, v, 1};
  if (v == 0) return {0, 0, 0, 1};
  // Hue 0.5 with s = v = 1 scales to 3, so i = 3, f = 0, p = 0 and q = 1, giving cyan (0, 1, 1).
  const float scaled = h * 6;
  const int i = static_cast<int>(std::floor(scaled));
  const float f = scaled - static_cast<float>(i);
  const float p = (1 - s) * v, q = (1 - f * s) * v, t = (1 - (1 - f) * s) * v;
  float r = 0, g = 0, b = 0;
  switch (i) {
    case -1:
      r = v, g = p, b = q;
      break;
    case 0:
      r = v, g = t, b = p;
      break;
    case 1:
      r = q, g = v, b = p;
      break;
    case 2:
      r = p, g = v, b = t;
      break;
    case 3:
      r = p, g = q, b = v;
      break;
    case 4:
      r = t, g = p, b = v;
      break;
    case 5:
      r = v, g = p, b = q;
      break;
    case 6:
      r = v, g = t, b = p;
      break;
    default:
      break;
  }
  return {std::clamp(r, 0.0f, 1.0f), std::clamp(g, 0.0f, 1.0f), std::clamp(b, 0.0f, 1.0f), 1};
}

void ColorConvert::RGBToHSV(const engine::Color& c, float& h, float& s, float& v) {
  if (c.b > c.g && c.b > c.r)
    RGBToHSVHelper(4, c.b, c.r, c.g, h, s, v);
  else if (c.g > c.r)
    RGBToHSVHelper(2, c.g, c.b, c.r, h, s, v);
  else
    RGBToHSVHelper(0, c.r, c.g, c.b, h, s, v);
}

void ColorConvert::RGBToHSVHelper(float offset, float dominant, float one, float two, float& h, float& s,
                                  float& v) {
  v = dominant;
  if (dominant == 0) {
    s = 0;
    h = 0;
    return;
  }
  // Reaching a zero delta means all three channels are equal; the offset is then 0 too, so grey
  // gets hue 0.
  const float delta = dominant - std::min(one, two);
  float hue = one - two;
  if (delta != 0) {
    s = delta / dominant;
    hue = hue / delta;
  } else {
    s = 0;
  }
  h = (hue + offset) / 6;
  // Red with more blue than green lands below zero: (1, 0, 0.5) gives -0.5 / 6, which wraps to
  // about 0.917.
  if (h < 0) h += 1;
}

}  // namespace game
