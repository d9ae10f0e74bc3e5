/*
 * Checks images by the geometry they leave in the overlay rather than by their fields. A test sets
 * up an image, runs a frame, and drawn() then reduces the current overlay to a bounding box, an
 * area and a triangle count. Those totals cover everything in the overlay, so each drawing test
 * keeps a single image on screen. The clamping and sprite lookup tests need no frame.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "UiFixture.h"
#include "engine/core/Assets.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiTypes.h"

using namespace engine;
using namespace engine::ui;
using uitest::UiFixture;

namespace {

// The overlay's bounding box (pixels, y down) and covered area of everything drawn.
struct Drawn {
  // The bounds start inside out so that the first vertex replaces both; with nothing drawn they
  // stay that way.
  Vec2 lo{1e30f}, hi{-1e30f};
  float area = 0;
  size_t triangles = 0;
};

Drawn drawn() {
  const gfx::Overlay& o = gfx::Overlay::current();
  Drawn d;
  for (const auto& v : o.vertices()) {
    d.lo = glm::min(d.lo, v.position);
    d.hi = glm::max(d.hi, v.position);
  }
  for (size_t i = 0; i + 2 < o.indices().size(); i += 3) {
    const Vec2 a = o.vertices()[o.indices()[i]].position, b = o.vertices()[o.indices()[i + 1]].position,
               c = o.vertices()[o.indices()[i + 2]].position;
    // Half the cross product of two edges; the absolute value makes the winding irrelevant.
    // Overlapping triangles would count twice, so a matching area also shows that the pieces do
    // not overlap.
    d.area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    ++d.triangles;
  }
  return d;
}

}  // namespace

TEST(ImageFill, AmountsAreClampedToZeroToOne) {
  Image img;
  struct Case {
    // NaN has to come out as 0: it equals nothing, so one that slipped through would fail the
    // comparison.
    float set, want;
  } cases[] = {{0.5f, 0.5f}, {-1, 0}, {2, 1}, {1, 1}, {0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    img.setFillAmount(c.set);
    EXPECT_EQ(img.fillAmount(), c.want) << c.set;
  }
  // Through reflection (scene files, scripts) as well.
  ValueContext ctx;
  std::string err;
  ASSERT_TRUE(Image::staticType().field("fillAmount")->set(img, Value(1.7), ctx, err)) << err;
  EXPECT_EQ(img.fillAmount(), 1);
}

// A bar of 400 x 100 pixels at the screen's centre, filled in each of the three ways.
TEST_F(UiFixture, FillsShowTheirShareOfTheImage) {
  // On the 1080 x 1920 screen the bar spans x 340 to 740 and y 910 to 1010. A vertical fill of 0.3
  // keeps the bottom 30 pixels, and with y down that is 980 to 1010.
  Object& bar = box("Bar", {0, 0}, {400, 100});
  Image& img = bar.addComponent<Image>();
  struct Case {
    FillMethod method;
    float amount;
    Vec2 lo, hi;  // overlay pixels (y down)
    float area;
  } cases[] = {
      {FillMethod::Horizontal, 1, {340, 910}, {740, 1010}, 40000},
      {FillMethod::Horizontal, 0.25f, {340, 910}, {440, 1010}, 10000},
      {FillMethod::Vertical, 0.3f, {340, 980}, {740, 1010}, 12000},
      // A quarter turn clockwise from the top: the upper right quarter.
      {FillMethod::Radial, 0.25f, {540, 910}, {740, 960}, 10000},
      {FillMethod::Radial, 0.5f, {540, 910}, {740, 1010}, 20000},
  };
  for (const Case& c : cases) {
    img.fillMethod = c.method;
    img.setFillAmount(c.amount);
    frame();
    const Drawn d = drawn();
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " " << c.amount);
    EXPECT_NEAR(d.lo.x, c.lo.x, 0.01f);
    EXPECT_NEAR(d.lo.y, c.lo.y, 0.01f);
    EXPECT_NEAR(d.hi.x, c.hi.x, 0.01f);
    EXPECT_NEAR(d.hi.y, c.hi.y, 0.01f);
    EXPECT_NEAR(d.area, c.area, 0.5f);
  }
  // An empty fill must emit no triangles at all, not ones of zero area.
  img.setFillAmount(0);
  frame();
  EXPECT_EQ(drawn().triangles, 0u);
}

TEST_F(UiFixture, SlicedSpritesKeepTheirCornersAndFillAcrossSlices) {
  registerUiTypes();
  std::string err;
  auto sprite = Assets::load<Sprite>("sprite:RoundedRect", err);
  ASSERT_TRUE(sprite) << err;
  ASSERT_TRUE(sprite->sliced());
  Object& bar = box("Bar", {0, 0}, {400, 100});
  Image& img = bar.addComponent<Image>();
  img.sprite = sprite;
  frame();
  const auto& o = gfx::Overlay::current();
  EXPECT_EQ(drawn().triangles, 18u);  // nine slices
  // The left column is the 32-unit border at any width.
  float leftColumn = 1e30f;
  // The 340.5 limit passes over the bar's own left edge at 340, so the smallest x left is the
  // first inner column line, 340 + 32.
  for (const auto& v : o.vertices())
    if (v.position.x > 340.5f) leftColumn = std::min(leftColumn, v.position.x);
  EXPECT_NEAR(leftColumn, 372, 0.01f);

  // The fill cuts the whole bar, not each slice: 340 + 200 = 540 falls in the middle column (372
  // to 708). Two columns of three rows remain, at two triangles a slice.
  img.setFillAmount(0.5f);
  frame();
  const Drawn half = drawn();
  EXPECT_NEAR(half.hi.x, 540, 0.01f);
  EXPECT_NEAR(half.area, 20000, 0.5f);
  EXPECT_EQ(half.triangles, 12u);  // the right column is cut away
}

TEST(Sprites, BuiltInNamesAndErrors) {
  registerUiTypes();
  std::string err;
  for (const char* name : {"RoundedRect", "ButtonGreen", "Ring", "Knob", "Coin", "Heart", "Bolt", "Check"})
    EXPECT_TRUE(SpriteLibrary::find(name)) << name;
  EXPECT_FALSE(Assets::load<Sprite>("sprite:Nope", err));
  EXPECT_NE(err.find("no built-in sprite \"sprite:Nope\""), std::string::npos) << err;
  err.clear();
  EXPECT_FALSE(Assets::load<Sprite>("@../secret.json", err));
  EXPECT_EQ(err, "../secret.json: content paths stay inside the content folder");
}
