#pragma once
// Rich-text markup of labels: <b>bold</b>, <i>italic</i>, <color=#RRGGBB> or #RRGGBBAA,
// and <size=N> (canvas units), nested freely. A closing tag ends the innermost open tag
// of its kind. Anything that is not one of these tags, and a closing tag with nothing of
// its kind open, stays as literal text; tags left open run to the end.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

struct TextRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  std::optional<Color> color;  // none: the label's colour
  float size = 0;              // 0: the label's size
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

/// Splits marked-up text into runs of equal style; adjacent runs always differ in style.
std::vector<TextRun> parseRichText(std::string_view text);

}  // namespace engine::ui
