#pragma once
// An axis-aligned rectangle: position of its minimum corner and its size. In canvas space
// the minimum corner is the lower left (y up); in the immediate-mode GUI it is the upper
// left (y down, pixels).
#include <string>

#include "engine/core/Math.h"
#include "engine/core/ValueTraits.h"

namespace engine::ui {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Inclusive of the minimum edges, exclusive of the maximum ones.
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

/// Space kept free inside a rectangle's edges. Content: a number for all four sides, or
/// [left, right, top, bottom].
struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
  friend bool operator==(const Padding&, const Padding&) = default;
};

}  // namespace engine::ui

template <>
struct engine::ValueTraits<engine::ui::Padding> {
  static Value to(const engine::ui::Padding& p) { return Value::Array{p.left, p.right, p.top, p.bottom}; }
  static bool from(const Value& v, engine::ui::Padding& out, ValueContext&, std::string& err);
  static const char* name() { return "padding"; }
};
