#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "UiFixture.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"

using namespace engine;
using namespace engine::ui;
using uitest::UiFixture;

namespace {

void expectRect(const std::optional<Rect>& got, Rect want, const char* what) {
  ASSERT_TRUE(got.has_value()) << what;
  EXPECT_NEAR(got->x, want.x, 0.01f) << what;
  EXPECT_NEAR(got->y, want.y, 0.01f) << what;
  EXPECT_NEAR(got->width, want.width, 0.01f) << what;
  EXPECT_NEAR(got->height, want.height, 0.01f) << what;
}

}  // namespace

// The reference layout at three screens: the scale is the geometric mean of the width and
// height ratios (match 0.5), anchors hold elements to their edges.
TEST_F(UiFixture, AnchorsAndScalingHoldAcrossAspectRatios) {
  Object& corner = element("Corner", {0, 1}, {0, 1}, {0, 1}, {20, -20}, {200, 100});
  Object& bar = element("Bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-40, 80});
  Object& middle = box("Middle", {0, 0}, {300, 300});
  Object& badge = element("Badge", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}, &middle);

  struct Case {
    Vec2 screen;
  } cases[] = {{{1080, 1920}}, {{540, 960}}, {{1080, 2400}}, {{1440, 1920}}};
  for (const Case& c : cases) {
    e.input().setScreenSize(c.screen);
    frame();
    const float W = c.screen.x, H = c.screen.y;
    const float s = std::sqrt((W / 1080) * (H / 1920));
    SCOPED_TRACE(testing::Message() << W << "x" << H);
    EXPECT_NEAR(canvas.scaleFactor(), s, 1e-5f);
    expectRect(ui.screenRect(corner), {20 * s, H - 120 * s, 200 * s, 100 * s}, "corner");
    expectRect(ui.screenRect(bar), {20 * s, 30 * s, W - 40 * s, 80 * s}, "bar");
    expectRect(ui.screenRect(middle), {W / 2 - 150 * s, H / 2 - 150 * s, 300 * s, 300 * s}, "middle");
    expectRect(ui.screenRect(badge), {W / 2 + 100 * s, H / 2 + 100 * s, 50 * s, 50 * s}, "badge");
    // World positions of UI objects are screen pixels of their pivots.
    const Vec3 p = middle.transform().position();
    EXPECT_NEAR(p.x, W / 2, 0.01f);
    EXPECT_NEAR(p.y, H / 2, 0.01f);
  }
}

TEST_F(UiFixture, MatchingTheWidthScalesByTheWidthAlone) {
  canvas.matchWidthOrHeight = 0;
  e.input().setScreenSize({720, 1600});
  frame();
  EXPECT_NEAR(canvas.scaleFactor(), 720.0f / 1080, 1e-6f);
  EXPECT_NEAR(canvas.size().x, 1080, 0.01f);
  EXPECT_NEAR(canvas.size().y, 1600 * 1080.0f / 720, 0.01f);
}

// Expand fits the reference inside the screen, standing or lying: the canvas is at least
// 1080 x 1920 both ways, so an element inside the reference layout stays on screen.
TEST_F(UiFixture, ExpandKeepsTheWholeReferenceOnScreen) {
  canvas.screenMatchMode = ScreenMatchMode::Expand;
  Object& tall = box("Tall", {0, 0}, {900, 1800});
  const struct {
    Vec2 screen;
    float scale;
  } cases[] = {
      {{540, 960}, 0.5f}, {{1080, 2340}, 1}, {{960, 540}, 540.0f / 1920}, {{2340, 1080}, 1080.0f / 1920}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    e.input().setScreenSize(c.screen);
    frame();
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-6f);
    EXPECT_GE(canvas.size().x, 1080 - 0.01f);
    EXPECT_GE(canvas.size().y, 1920 - 0.01f);
    const auto r = ui.screenRect(tall);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->x >= 0 && r->y >= 0 && r->x + r->width <= c.screen.x + 0.01f &&
                r->y + r->height <= c.screen.y + 0.01f);
  }
}

TEST_F(UiFixture, MovingTheTransformMovesThePositionAndWritingThePositionWins) {
  Object& o = box("Box", {100, 0}, {50, 50});
  auto& r = *o.getComponent<RectLayout>();
  frame();
  EXPECT_EQ(Vec2(o.transform().position()), Vec2(640, 960));

  o.transform().setPosition({700, 1000, 0});
  frame();
  EXPECT_NEAR(r.position.x, 160, 1e-3f);
  EXPECT_NEAR(r.position.y, 40, 1e-3f);

  o.transform().setPosition({10, 10, 0});
  r.position = {0, 0};
  frame();
  EXPECT_EQ(Vec2(o.transform().position()), Vec2(540, 960));
}

TEST_F(UiFixture, ScaleOfTheTransformScalesAroundThePivot) {
  Object& o = element("Scaled", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 40});
  o.transform().setLocalScale({0.5f, 0.5f, 1});
  frame();
  expectRect(ui.screenRect(o), {540, 960, 50, 20}, "scaled");
}

// Rotated, scaled and nested: each element's screen rectangle is where the full product of
// its parents' and its own translate, rotate and scale matrices puts it, to the bit.
TEST_F(UiFixture, NestedRotatedAndScaledElementsLandWhereTheirMatricesPutThem) {
  Object& outer = box("Outer", {30.5f, -12.25f}, {300, 200});
  outer.transform().setLocalRotation(glm::angleAxis(glm::radians(31.0f), Vec3(0, 0, 1)));
  outer.transform().setLocalScale({1.25f, 0.75f, 1});
  Object& inner = box("Inner", {-40.125f, 17}, {60, 30}, &outer);
  inner.transform().setLocalRotation(glm::angleAxis(glm::radians(-77.0f), Vec3(0.2f, 0.1f, 1)));
  inner.transform().setLocalScale({0.5f, 2, 1.5f});
  frame();
  Mat4 world = canvasObject.transform().localToWorld();
  for (Object* o : {&outer, &inner}) {
    const Transform& t = o->transform();
    world = world * glm::translate(Mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
            glm::scale(Mat4(1), t.localScale());
    const Affine2 screen = Affine2::of(world);
    const Rect r = o->getComponent<RectLayout>()->localRectIn({0, 0, 0, 0});
    Vec2 lo(1e30f), hi(-1e30f);
    for (Vec2 c : {r.min(), r.max(), Vec2(r.x + r.width, r.y), Vec2(r.x, r.y + r.height)}) {
      lo = glm::min(lo, screen.apply(c));
      hi = glm::max(hi, screen.apply(c));
    }
    const auto got = ui.screenRect(*o);
    ASSERT_TRUE(got) << o->name();
    EXPECT_EQ(got->x, lo.x) << o->name();
    EXPECT_EQ(got->y, lo.y) << o->name();
    EXPECT_EQ(got->width, hi.x - lo.x) << o->name();
    EXPECT_EQ(got->height, hi.y - lo.y) << o->name();
  }
}

// A UI object tweened to another's world position lands on it on screen (the coin icon
// flying to the HUD counter).
TEST_F(UiFixture, TweensMoveUiObjectsInScreenSpace) {
  auto& tweens = e.addService<tween::TweenManager>(e);
  Object& target = element("CoinCounter", {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {80, 80});
  Object& coin = box("Coin", {0, 0}, {80, 80});
  frame();
  tweens.move(coin.transform(), target.transform().position(), 0.5f);
  for (int i = 0; i < 40; ++i) frame();
  const auto a = ui.screenRect(coin), b = ui.screenRect(target);
  ASSERT_TRUE(a && b);
  // The pivots meet: the counter's is its top right corner, the coin's its centre.
  EXPECT_NEAR(a->center().x, b->max().x, 0.01f);
  EXPECT_NEAR(a->center().y, b->max().y, 0.01f);
}

// The render step's layout pass runs only when the tween step could have changed what the
// tween step's pass laid out: a transform of the UI moved (a canvas's parent's too) or a
// completion ran. Checked: every skipped pass is run anyway and compared.
TEST_F(UiFixture, TheRenderPassIsSkippedOnlyWhenTheTweenStepChangedNothingOfTheUi) {
  auto& tweens = e.addService<tween::TweenManager>(e);
  ui.setCheckSkips(true);
  Object& rig = e.activeScene().createObject("Rig");
  Object& hudObject = e.activeScene().createObject("CanvasHud", &rig.transform());
  hudObject.addComponent<Canvas>().sortOrder = 1;
  Object& coin = box("Coin", {0, 0}, {80, 80});
  Object& badge = box("Badge", {0, 0}, {40, 40}, &hudObject);
  Object& world = e.activeScene().createObject("Piece");
  Color shade{1, 1, 1, 1};
  frame();
  const Vec3 coinAt = coin.transform().position();
  struct Case {
    const char* what;
    std::function<void()> start;
    bool skipped;
    Vec2 coinCentre;  // where the coin is drawn at the end of the frame
  };
  const Case cases[] = {
      {"no tween", [] {}, true, {540, 960}},
      {"a tween of a world object",
       [&] {
         tweens.move(world.transform(), {3, 0, 0}, 0);
       },
       true,
       {540, 960}},
      {"a colour tween",
       [&] {
         tweens.color(tween::ColorTarget::of(
                          world, &shade, [&] { return shade; }, [&](const Color& c) { shade = c; }),
                      {0, 0, 0, 1}, 0);
       },
       true,
       {540, 960}},
      {"a tween of a UI object",
       [&] { tweens.move(coin.transform(), coinAt + Vec3(100, 0, 0), 0); },
       false,
       {640, 960}},
      {"a tween of a canvas's parent",
       [&] {
         tweens.move(rig.transform(), {0, 50, 0}, 0);
       },
       false,
       {640, 960}},
      {"a completion",
       [&] {
         tweens
             .color(tween::ColorTarget::of(
                        world, &shade, [&] { return shade; }, [&](const Color& c) { shade = c; }),
                    {1, 1, 1, 1}, 0)
             .onComplete([&] {
               coin.getComponent<RectLayout>()->position = {-100, 0};
             });
       },
       false,
       {440, 960}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint64_t skipped = ui.skippedPasses();
    c.start();
    frame();
    EXPECT_EQ(ui.skippedPasses() - skipped, c.skipped ? 1u : 0u);
    const auto drawn = ui.screenRect(coin);
    ASSERT_TRUE(drawn);
    EXPECT_NEAR(drawn->center().x, c.coinCentre.x, 0.01f);
    EXPECT_NEAR(drawn->center().y, c.coinCentre.y, 0.01f);
    ASSERT_TRUE(ui.screenRect(badge));
  }
  EXPECT_EQ(ui.skipMismatches(), 0u);
}

TEST_F(UiFixture, HorizontalGroupPlacesChildrenLeftToRight) {
  Object& row = element("Row", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1000, 200});
  auto& group = row.addComponent<HorizontalLayoutGroup>();
  group.spacing = 10;
  group.padding = {20, 20, 10, 10};
  group.childAlignment = TextAnchor::LowerLeft;
  Object& a = box("A", {999, 999}, {100, 50}, &row);
  Object& b = box("B", {0, 0}, {100, 50}, &row);
  b.addComponent<LayoutElement>().preferredWidth = 200;
  b.getComponent<LayoutElement>()->preferredHeight = 120;
  Object& skipped = box("Skipped", {0, 0}, {100, 50}, &row);
  skipped.addComponent<LayoutElement>().ignoreLayout = true;
  Object& hidden = box("Hidden", {0, 0}, {100, 50}, &row);
  hidden.setActive(false);
  Object& c = box("C", {0, 0}, {60, 50}, &row);
  frame();
  expectRect(ui.screenRect(a), {20, 10, 100, 50}, "a");
  expectRect(ui.screenRect(b), {130, 10, 200, 120}, "b");
  expectRect(ui.screenRect(c), {340, 10, 60, 50}, "c");
  // The children's own fields are left as they were.
  EXPECT_EQ(a.getComponent<RectLayout>()->position, Vec2(999, 999));

  group.childAlignment = TextAnchor::MiddleCenter;
  group.childForceExpandHeight = true;
  frame();
  // 960 inner width, 380 used: the row starts (960 - 380) / 2 in; children take the height.
  expectRect(ui.screenRect(a), {20 + 290, 10, 100, 180}, "centred a");

  group.childForceExpandWidth = true;
  frame();
  // The spare 580 is shared: each child gets 193.33 more.
  expectRect(ui.screenRect(a), {20, 10, 100 + 580.0f / 3, 180}, "expanded a");
  expectRect(ui.screenRect(c), {20 + 960 - 60 - 580.0f / 3, 10, 60 + 580.0f / 3, 180}, "expanded c");
}

TEST_F(UiFixture, CanvasesDrawBySortOrderAndObjectsParentFirst) {
  Object& other = e.activeScene().createObject("Popup");
  other.addComponent<Canvas>().sortOrder = 5;
  Object& top = box("OnPopup", {0, 0}, {100, 100}, &other);
  Object& below = box("OnHud", {0, 0}, {100, 100});
  top.addComponent<Image>();
  below.addComponent<Image>();
  frame();
  EXPECT_EQ(ui.hitTest({540, 960}), &top);
  other.getComponent<Canvas>()->sortOrder = -1;
  frame();
  EXPECT_EQ(ui.hitTest({540, 960}), &below);
}
