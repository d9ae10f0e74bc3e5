// The UI as the renderer draws it: a half-filled bar and labels, on OpenGL 3.3 and ES 3.0.
#include "engine/gfx/RenderFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace render_test {
namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;

class UiRender : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    engine().input().setScreenSize({kWidth, kHeight});
    engine().addService<engine::ui::UiSystem>(engine());
    addCamera({0, 0, -5}, Color{0, 0, 0, 1});
    canvas_ = &scene().createObject("CanvasGame");
    canvas_->addComponent<engine::ui::Canvas>().referenceResolution = {kWidth, kHeight};  // one unit, one pixel
  }

  /// A UI object placed from the screen's lower left corner (pixels).
  Object& element(const char* name, Vec2 position, Vec2 size) {
    Object& o = scene().createObject(name, &canvas_->transform());
    auto& r = o.addComponent<engine::ui::RectLayout>();
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    r.position = position;
    r.size = size;
    return o;
  }

  /// Pixels brighter than mid grey inside (x0, y0)-(x1, y1), top-left based.
  int lit(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += at(x, y).r > 128 ? 1 : 0;
    return n;
  }

  Object* canvas_ = nullptr;
};

TEST_P(UiRender, AHalfFilledBarShowsItsLeftHalf) {
  element("Frame", {8, 8}, {48, 16}).addComponent<engine::ui::Image>().color = {0.5f, 0.5f, 0.5f, 1};
  auto& fill = element("Fill", {8, 8}, {48, 16}).addComponent<engine::ui::Image>();
  fill.color = {1, 0, 0, 1};
  fill.setFillAmount(0.5f);
  draw();
  // Rows 40..55 from the top; the fill ends at x = 32.
  EXPECT_TRUE(near(at(10, 48), {255, 0, 0}));
  EXPECT_TRUE(near(at(30, 42), {255, 0, 0}));
  EXPECT_TRUE(near(at(34, 48), {128, 128, 128}));
  EXPECT_TRUE(near(at(54, 53), {128, 128, 128}));
  EXPECT_TRUE(near(at(4, 48), {0, 0, 0}));
  EXPECT_TRUE(near(at(20, 30), {0, 0, 0}));
}

TEST_P(UiRender, ALabelDrawsInsideItsRectangleAndBoldInksMore) {
  auto& regular = element("Regular", {2, 34}, {60, 28}).addComponent<engine::ui::Text>();
  regular.fontSize = 22;
  regular.color = {1, 1, 1, 1};
  regular.setText("HI");
  auto& bold = element("Bold", {2, 2}, {60, 28}).addComponent<engine::ui::Text>();
  bold.fontSize = 22;
  bold.color = {1, 1, 1, 1};
  bold.setText("<b>HI</b>");
  draw();
  const int top = lit(2, 2, 62, 30), bottom = lit(2, 34, 62, 62);
  EXPECT_GT(top, 40);
  EXPECT_GT(bottom, top) << "the bold label covers more pixels";
  // Nothing outside the two label rectangles.
  EXPECT_EQ(lit(0, 0, 64, 2) + lit(0, 30, 64, 34) + lit(0, 62, 64, 64), 0);
  // The glyphs are upright: "H" has ink at its left stem's top and bottom.
  EXPECT_GT(lit(2, 2, 8, 10), 0);
  EXPECT_GT(lit(2, 18, 8, 26), 0);
}

ORE_RENDER_TEST_SUITE(UiRender);

}  // namespace
}  // namespace render_test
