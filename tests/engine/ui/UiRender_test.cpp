// The UI as the renderer draws it: a half-filled bar and labels, on OpenGL 3.3 and ES 3.0.
#include <random>

#include "engine/gfx/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/gfx/RenderFixture.h"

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
    canvas_->addComponent<engine::ui::Canvas>().referenceResolution = {kWidth,
                                                                       kHeight};  // one unit, one pixel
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

// Sources land in the atlas while frames are drawn; each upload after the first sends only
// what changed, and must leave every mipmap level as an upload of the whole would.
TEST_P(UiRender, TheAtlasUploadedInPartsEqualsAWholeUploadAtEveryLevel) {
  engine::gfx::GpuRenderer& gpu = *render().gpu();
  std::mt19937 random(7);
  auto noise = [&](int w, int h, bool repeat) {
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (std::uint8_t& b : px) b = static_cast<std::uint8_t>(random());
    auto t = std::make_shared<engine::gfx::Texture>(w, h, std::move(px));
    t->repeat = repeat;
    return t;
  };
  auto expectSameLevels = [&](const engine::gfx::Texture& parts, const char* what) {
    const engine::gfx::Texture whole(parts);  // a new texture: uploaded whole
    for (int level = 0; (parts.width() >> level) > 0 || (parts.height() >> level) > 0; ++level)
      ASSERT_EQ(gpu.readTexture(parts, level), gpu.readTexture(whole, level)) << what << ", level " << level;
  };
  auto expectPartial = [](const engine::gfx::Texture& t, std::uint64_t since) {
    engine::gfx::TexelRect changed;
    ASSERT_TRUE(t.changedSince(since, changed));
    EXPECT_LT(static_cast<long>(changed.width) * changed.height, static_cast<long>(t.width()) * t.height());
  };

  engine::ui::UiAtlas atlas;
  std::vector<std::shared_ptr<engine::gfx::Texture>> sources;
  // Rows of sprites and glyph sheets, odd sizes among them, one changing its pixels.
  for (auto [w, h, repeat] : {std::tuple{64, 64, false}, {13, 7, true}, {300, 41, false}})
    atlas.place(sources.emplace_back(noise(w, h, repeat)).get(), true);
  gpu.readTexture(atlas.texture(), 0);
  for (int round = 0; round < 2; ++round) {
    const std::uint64_t uploaded = atlas.texture().version();
    for (auto [w, h, repeat] : {std::tuple{1500, 97, false}, {33, 255, true}, {5, 3, false}})
      atlas.place(sources.emplace_back(noise(w, h, repeat)).get(), true);
    sources[1]->editPixels()[5] ^= 0xff;
    atlas.place(sources[1].get(), true);
    expectPartial(atlas.texture(), uploaded);
    expectSameLevels(atlas.texture(), "atlas");
  }

  // Odd sizes drop a texel at each level; a change in the last column and row.
  auto odd = noise(37, 21, false);
  gpu.readTexture(*odd, 0);
  const std::uint64_t uploaded = odd->version();
  std::vector<std::uint8_t>& px = odd->editPixels({34, 18, 3, 3});
  for (size_t i = (20 * 37 + 34) * 4; i < px.size(); ++i) px[i] = 0;
  expectPartial(*odd, uploaded);
  expectSameLevels(*odd, "37 x 21");
}

ORE_RENDER_TEST_SUITE(UiRender);

}  // namespace
}  // namespace render_test
