#pragma once
// Lays out a label: rich-text runs, line breaks, word wrapping and alignment in a box.
// Shared by Text, the GUI pass and text measuring.
//
// Units are those of the box (canvas units for labels, pixels in the GUI); font sizes are em
// sizes in the same units. Lines break at "\n" and, with word wrap, at the last space that
// keeps the line inside the box (a single word wider than the box breaks between letters).
// Spaces at the end of a line do not count toward its width.
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Font.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

/// Horizontal (0 left, 0.5 centre, 1 right) and vertical (0 bottom, 0.5 middle, 1 top) factors.
Vec2 anchorFactors(TextAnchor a);

struct TextSettings {
  float fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  Color color{1, 1, 1, 1};
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  bool wordWrap = true;
  float lineSpacing = 1;
};

struct PlacedGlyph {
  std::uint32_t codepoint = 0;
  Vec2 pen{0};  // on the baseline, y up
  float size = 0;
  bool bold = false, italic = false;
  Color color;
};

class TextLayout {
 public:
  /// Glyphs with a visible shape (spaces and line breaks are left out).
  std::vector<PlacedGlyph> glyphs;
  /// Width of the widest line and height of all lines.
  Vec2 size{0};

  void build(std::string_view text, const TextSettings& settings, const Rect& box);
  static Vec2 measure(std::string_view text, const TextSettings& settings,
                      float maxWidth = std::numeric_limits<float>::infinity());
};

}  // namespace engine::ui

template <>
struct engine::EnumNames<engine::ui::TextAnchor> {
  using E = engine::ui::TextAnchor;
  static constexpr std::array<std::pair<std::string_view, E>, 9> values{{
      {"UpperLeft", E::UpperLeft},
      {"UpperCenter", E::UpperCenter},
      {"UpperRight", E::UpperRight},
      {"MiddleLeft", E::MiddleLeft},
      {"MiddleCenter", E::MiddleCenter},
      {"MiddleRight", E::MiddleRight},
      {"LowerLeft", E::LowerLeft},
      {"LowerCenter", E::LowerCenter},
      {"LowerRight", E::LowerRight},
  }};
};
