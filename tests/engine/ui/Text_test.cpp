/*
 * Follows a label's text from change to drawing: the trace line a new text emits, the sizes and
 * pen positions the layout works out, and the quads a frame leaves in the overlay. The last test
 * measures text through GUI styles. Expected widths and heights are computed from the loaded
 * font's own metrics, so no font's numbers are written in. Tests that need objects or a drawn
 * frame use the UI fixture; the others call the layout or the style directly.
 */
#include "engine/ui/Text.h"

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Trace.h"
#include "engine/ui/Font.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiAtlas.h"

using namespace engine;
using namespace engine::ui;
using uitest::UiFixture;

namespace {

// Collects "text" trace events as lines while it lives. The sink holds a pointer to this object,
// so it must not be copied or moved, and the destructor removes the sink before the pointer
// dangles.
struct TraceCapture {
  std::vector<std::string> lines;
  TraceCapture() {
    trace::setSink([this](std::string_view ev, std::initializer_list<trace::Field> fields) {
      if (ev != "text") return;
      std::string line;
      // Every field is followed by a space, so the expected lines end in one too.
      for (const auto& [k, v] : fields)
        line += std::string(k) + "=" + (v.isString() ? v.asString() : std::to_string(v.asInt())) + " ";
      lines.push_back(line);
    });
  }
  ~TraceCapture() { trace::setSink(nullptr); }
};

// Width of one line as the plain sum of glyph advances, each per unit of font size. The layout
// tests match it only while glyphs are spaced by advance alone.
float advance(const char* text, float size, bool bold = false) {
  float w = 0;
  for (std::uint32_t cp : decodeUtf8(text)) w += fontFace(bold).advance(cp) * size;
  return w;
}

}  // namespace

TEST_F(UiFixture, LabelChangesAreTracedButNotTheInitialText) {
  TraceCapture capture;
  {
    ObjectBatch batch(e);  // as a scene file builds it: fields first, then creation
    Object& o = e.activeScene().createObject("coinText", &canvasObject.transform());
    o.addComponent<Text>().setText("0");
  }
  Object& o = *e.find("coinText");
  Text& t = *o.getComponent<Text>();
  // Setting the text it already has must leave no line, like the second "25" below.
  t.setText("0");
  t.setText("25");
  t.setText("25");
  ValueContext ctx;
  std::string err;
  // A write through the reflected field must be traced just as a direct setText is.
  ASSERT_TRUE(Text::staticType().field("text")->set(t, Value("30"), ctx, err)) << err;
  const std::string uid = std::to_string(o.uid());
  EXPECT_EQ(capture.lines, (std::vector<std::string>{"uid=" + uid + " name=coinText text=25 ",
                                                     "uid=" + uid + " name=coinText text=30 "}));
}

TEST(TextLayoutMeasure, WidthsAndLinesFollowTheFont) {
  ASSERT_TRUE(fontFace(false).valid());
  ASSERT_TRUE(fontFace(true).valid());
  TextSettings s;
  s.fontSize = 40;
  const float line = fontFace(false).lineHeight() * 40;
  Vec2 one = TextLayout::measure("LEVEL 12", s);
  EXPECT_NEAR(one.x, advance("LEVEL 12", 40), 1e-3f);
  EXPECT_NEAR(one.y, line, 1e-3f);
  // Bold is wider; markup takes no room.
  EXPECT_GT(TextLayout::measure("<b>LEVEL 12</b>", s).x, one.x);
  EXPECT_NEAR(TextLayout::measure("<color=#FF0000>LEVEL</color> 12", s).x, one.x, 1e-3f);
  s.richText = false;
  EXPECT_GT(TextLayout::measure("<b>LEVEL 12</b>", s).x, one.x);
  s.richText = true;
  // Line breaks, and wrapping at the last space that fits.
  EXPECT_NEAR(TextLayout::measure("A\nB", s).y, 2 * line, 1e-3f);
  // One unit too narrow for the whole text, so it breaks at the space; the wider line, "ENOUGH",
  // then sets the width.
  const Vec2 wrapped = TextLayout::measure("NOT ENOUGH", s, advance("NOT ENOUGH", 40) - 1);
  EXPECT_NEAR(wrapped.y, 2 * line, 1e-3f);
  EXPECT_NEAR(wrapped.x, advance("ENOUGH", 40), 1e-3f);
  // A bigger run makes its line taller.
  EXPECT_NEAR(TextLayout::measure("a<size=80>B</size>", s).y, fontFace(false).lineHeight() * 80, 1e-3f);
}

TEST(TextLayoutMeasure, AlignmentPlacesLinesInTheBox) {
  TextSettings s;
  s.fontSize = 20;
  s.alignment = TextAnchor::MiddleCenter;
  TextLayout layout;
  const Rect box{0, 0, 300, 100};
  layout.build("Hi", s, box);
  ASSERT_EQ(layout.glyphs.size(), 2u);
  const float w = advance("Hi", 20);
  EXPECT_NEAR(layout.glyphs[0].pen.x, (300 - w) / 2, 1e-3f);
  const float h = fontFace(false).lineHeight() * 20;
  // Here y grows upward: the centred line's top is at 50 + h / 2, and the pen sits on the
  // baseline, one ascent below it.
  EXPECT_NEAR(layout.glyphs[0].pen.y, 50 + h / 2 - fontFace(false).ascent() * 20, 1e-3f);
  s.alignment = TextAnchor::LowerRight;
  layout.build("Hi", s, box);
  EXPECT_NEAR(layout.glyphs[0].pen.x, 300 - w, 1e-3f);
}

TEST_F(UiFixture, LabelsDrawGlyphsFromTheFontAtlas) {
  Object& o = box("Label", {0, 0}, {600, 100});
  Text& t = o.addComponent<Text>();
  t.fontSize = 24;
  t.setText("<b>A</b>B C");
  frame();
  const auto& overlay = gfx::Overlay::current();
  // Each quad is two triangles, six indices: 3 x 6 = 18.
  EXPECT_EQ(overlay.indices().size(), 18u);  // three glyphs, no quad for the space
  ASSERT_FALSE(overlay.commands().empty());
  // Regular and bold glyphs are copied into the one UI atlas, so they draw in one call.
  EXPECT_EQ(overlay.commands().size(), 1u);
  EXPECT_EQ(overlay.commands()[0].texture, &UiAtlas::current().texture());
}

TEST(GuiStyles, CopiesChangeAloneAndMeasureTheirText) {
  GuiStyle label = Gui::skin().label;
  GuiStyle bold = label;
  bold.fontStyle = FontStyle::Bold;
  EXPECT_EQ(Gui::skin().label.fontStyle, FontStyle::Normal);
  const Vec2 a = label.calcSize("Score 100");
  EXPECT_GT(bold.calcSize("Score 100").x, a.x);
  GuiStyle padded = label;
  padded.padding = {5, 5, 2, 2};
  // Padding adds on both sides: 5 + 5 to the width and 2 + 2 to the height.
  EXPECT_NEAR(padded.calcSize("Score 100").x, a.x + 10, 1e-3f);
  EXPECT_NEAR(padded.calcSize("Score 100").y, a.y + 4, 1e-3f);
  // Rich text counts only when the style reads it.
  GuiStyle rich = label;
  rich.richText = true;
  EXPECT_LT(rich.calcSize("<b>x</b>").x, label.calcSize("<b>x</b>").x);
}
