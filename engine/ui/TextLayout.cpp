/*
 * Turns a string into positioned glyphs in steps. shape() flattens the rich-text runs into one
 * array of characters, each with its own size, style, colour and advance; breakLines() cuts that
 * array into index ranges with a width and a height; build() walks the ranges from the top down
 * and sets the characters on baselines. measure() stops after the line breaks, so it wraps by the
 * same rules as build().
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/ui/RichText.h"

namespace engine::ui {

// Depends on the enum's order, rows of three from the top: MiddleRight is 5, so 5 % 3 = 2 gives x
// = 1 and 5 / 3 = 1 gives y = 0.5.
Vec2 anchorFactors(TextAnchor a) {
  const int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

namespace {

struct Char {
  std::uint32_t cp;
  float size;
  bool bold, italic;
  Color color;
  float advance;
};

struct Line {
  size_t begin, end;  // chars [begin, end)
  float width;        // without trailing spaces
  float ascent, height;
};

std::vector<Char> shape(std::string_view text, const TextSettings& s) {
  std::vector<Char> chars;
  auto add = [&](std::string_view part, bool bold, bool italic, const Color& color, float size) {
    FontFace& face = fontFace(bold);
    for (std::uint32_t cp : decodeUtf8(part)) {
      if (cp == '\r') continue;
      chars.push_back({cp, size, bold, italic, color, cp == '\n' ? 0.0f : face.advance(cp) * size});
    }
  };
  const bool bold = isBold(s.fontStyle), italic = isItalic(s.fontStyle);
  if (!s.richText) {
    add(text, bold, italic, s.color, s.fontSize);
    return chars;
  }
  // Tags can add bold or italic to the label's own style but not remove it; a run without a colour
  // or size takes the label's.
  for (const TextRun& r : parseRichText(text))
    add(r.text, bold || r.bold, italic || r.italic, r.color.value_or(s.color),
        r.size > 0 ? r.size : s.fontSize);
  return chars;
}

std::vector<Line> breakLines(const std::vector<Char>& chars, const TextSettings& s, float maxWidth) {
  std::vector<Line> lines;
  auto finish = [&](size_t begin, size_t end) {
    Line l{begin, end, 0, 0, 0};
    size_t visibleEnd = end;
    while (visibleEnd > begin && chars[visibleEnd - 1].cp == ' ') --visibleEnd;
    for (size_t i = begin; i < visibleEnd; ++i) l.width += chars[i].advance;
    // Mixed sizes and faces: the line is as tall as its tallest part; an empty line takes
    // the label's own size.
    auto grow = [&](bool bold, float size) {
      FontFace& face = fontFace(bold);
      l.ascent = std::max(l.ascent, face.ascent() * size);
      l.height = std::max(l.height, face.lineHeight() * size * s.lineSpacing);
    };
    if (begin == end) grow(isBold(s.fontStyle), s.fontSize);
    // Goes to `end`, not `visibleEnd`: a trailing space adds no width, but its size still counts
    // for the height.
    for (size_t i = begin; i < end; ++i) grow(chars[i].bold, chars[i].size);
    lines.push_back(l);
  };
  const bool wrap = s.wordWrap && maxWidth < std::numeric_limits<float>::infinity();
  size_t start = 0;
  float width = 0;
  size_t lastSpace = SIZE_MAX;
  for (size_t i = 0; i < chars.size(); ++i) {
    const Char& c = chars[i];
    if (c.cp == '\n') {
      finish(start, i);
      start = i + 1;
      width = 0;
      lastSpace = SIZE_MAX;
      continue;
    }
    if (c.cp == ' ') {
      lastSpace = i;
      width += c.advance;
      continue;
    }
    width += c.advance;
    // `i > start` leaves at least one character on each wrapped line, so a box narrower than a
    // letter cannot stall the loop.
    if (wrap && width > maxWidth && i > start) {
      // With advances of 1 and a width of 5, "abc def" overflows at 'e': the line ends before the
      // space, the next starts at 'd', and the width restarts at 2 for "de". A space at the very
      // start is no break point, as it would leave an empty line.
      if (lastSpace != SIZE_MAX && lastSpace > start) {
        finish(start, lastSpace);
        start = lastSpace + 1;
      } else {
        finish(start, i);
        start = i;
      }
      width = 0;
      for (size_t k = start; k <= i; ++k) width += chars[k].advance;
      lastSpace = SIZE_MAX;
    }
  }
  // Also runs for empty text and after a final newline, so there is at least one line and a
  // trailing "\n" adds height.
  finish(start, chars.size());
  return lines;
}

}  // namespace

void TextLayout::build(std::string_view text, const TextSettings& s, const Rect& box) {
  glyphs.clear();
  const std::vector<Char> chars = shape(text, s);
  const std::vector<Line> lines = breakLines(chars, s, box.width);
  float total = 0, widest = 0;
  for (const Line& l : lines) {
    total += l.height;
    widest = std::max(widest, l.width);
  }
  size = {widest, total};
  const Vec2 f = anchorFactors(s.alignment);
  // For a box at y = 0 that is 100 high and text 40 high, the top is 100 for upper, 70 for middle
  // and 40 for lower alignment.
  float top = box.y + box.height - (box.height - total) * (1 - f.y);
  for (const Line& l : lines) {
    const float baseline = top - l.ascent;
    float x = box.x + (box.width - l.width) * f.x;
    for (size_t i = l.begin; i < l.end; ++i) {
      const Char& c = chars[i];
      if (c.cp != ' ' && c.cp != '\t')
        glyphs.push_back({c.cp, {x, baseline}, c.size, c.bold, c.italic, c.color});
      x += c.advance;
    }
    top -= l.height;
  }
}

Vec2 TextLayout::measure(std::string_view text, const TextSettings& s, float maxWidth) {
  const std::vector<Char> chars = shape(text, s);
  Vec2 out{0};
  for (const Line& l : breakLines(chars, s, maxWidth)) {
    out.x = std::max(out.x, l.width);
    out.y += l.height;
  }
  return out;
}

}  // namespace engine::ui
