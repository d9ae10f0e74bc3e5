/*
 * Connects a label's fields to its drawing. Each draw gathers the public fields into a
 * TextSettings and compares it, with the text and the rectangle, to what the last layout was built
 * from; the glyphs are laid out again only when one of them differs. Fields can therefore be
 * written directly with no notification, while the text has a setter because changing it may emit
 * a trace event.
 */
#include "engine/ui/Text.h"

#include "engine/core/Object.h"
#include "engine/core/Trace.h"
#include "engine/ui/UiDraw.h"

namespace engine::ui {

ORE_DEFINE_COMPONENT(Text)

void Text::describe(TypeBuilder<Text>& t) {
  t.property("text", &Text::text, &Text::setText);
  t.field("fontSize", &Text::fontSize).tooltip("Em size in canvas units");
  t.field("color", &Text::color);
  t.field("fontStyle", &Text::fontStyle);
  t.field("alignment", &Text::alignment);
  t.field("richText", &Text::richText).tooltip("Reads <b>, <i>, <color=#RRGGBB> and <size=N> tags");
  t.field("wordWrap", &Text::wordWrap);
  t.field("lineSpacing", &Text::lineSpacing);
  t.field("raycastTarget", &Text::raycastTarget).tooltip("Stops presses reaching what lies below");
}

void Text::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  if (created_ && trace::enabled())
    trace::emit(
        "text",
        {{"uid", static_cast<std::int64_t>(object().uid())}, {"name", object().name()}, {"text", text_}});
}

TextSettings Text::settings() const {
  TextSettings s;
  s.fontSize = static_cast<float>(fontSize);
  s.fontStyle = fontStyle;
  s.color = color;
  s.alignment = alignment;
  s.richText = richText;
  s.wordWrap = wordWrap;
  s.lineSpacing = lineSpacing;
  return s;
}

Vec2 Text::preferredSize(float maxWidth) const { return TextLayout::measure(text_, settings(), maxWidth); }

namespace {
// Has to compare every member of TextSettings: one left out would let draw() keep a stale layout
// after that field changed.
bool sameSettings(const TextSettings& a, const TextSettings& b) {
  return a.fontSize == b.fontSize && a.fontStyle == b.fontStyle && a.color == b.color &&
         a.alignment == b.alignment && a.richText == b.richText && a.wordWrap == b.wordWrap &&
         a.lineSpacing == b.lineSpacing;
}
}  // namespace

void Text::draw(DrawBatch& batch, const Affine2& m, const Rect& r) {
  if (text_.empty()) return;
  const TextSettings s = settings();
  // The transform is not part of the test, since the layout is in local units: moving or scaling a
  // label reuses its glyphs.
  if (r != laidRect_ || text_ != laidText_ || !sameSettings(s, laidSettings_)) {
    layout_.build(text_, s, r);
    laidRect_ = r;
    laidText_ = text_;
    laidSettings_ = s;
  }
  batch.glyphs(m, layout_.glyphs, m.pixelScale(), Color(1, 1, 1, 1));
}

}  // namespace engine::ui
