#include "engine/ui/FloatingJoystick.h"

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

using namespace engine;
using namespace engine::ui;
using uitest::UiFixture;

namespace {

// A joystick over the lower half of the screen with a background of radius 100.
struct JoystickFixture : UiFixture {
  Object& area = element("Joystick", {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  FloatingJoystick& stick = area.addComponent<FloatingJoystick>();
  Object& background = box("Background", {0, 0}, {200, 200}, &area);
  Object& handle = box("Handle", {0, 0}, {80, 80}, &background);

  JoystickFixture() {
    background.addComponent<Image>();
    handle.addComponent<Image>();
    frame();
  }
  Vec2 axes() const { return {stick.horizontal(), stick.vertical()}; }
};

void expectNear(Vec2 got, Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
}

}  // namespace

TEST_F(JoystickFixture, APressInTheAreaShowsTheStickWhereItStarts) {
  EXPECT_FALSE(background.activeSelf());
  pointer({300, 400}, true);
  frame();
  EXPECT_TRUE(background.activeSelf());
  EXPECT_TRUE(stick.dragging());
  auto r = ui.screenRect(background);
  ASSERT_TRUE(r);
  expectNear(r->center(), {300, 400});
  expectNear(axes(), {0, 0});
}

TEST_F(JoystickFixture, DraggingGivesAxesUpToFullDeflection) {
  pointer({300, 400}, true);
  frame();
  struct Case {
    Vec2 finger, axes, handleCentre;
  } cases[] = {
      {{350, 400}, {0.5f, 0}, {350, 400}},
      {{300, 330}, {0, -0.7f}, {300, 330}},
      {{360, 480}, {0.6f, 0.8f}, {360, 480}},
      // Beyond the rim: the direction stays, the length stops at 1, the handle at the rim.
      {{600, 400}, {1, 0}, {400, 400}},
      {{0, 0}, {-0.6f, -0.8f}, {240, 320}},
  };
  for (const Case& c : cases) {
    pointer(c.finger, true);
    frame();
    SCOPED_TRACE(testing::Message() << c.finger.x << "," << c.finger.y);
    expectNear(axes(), c.axes);
    auto h = ui.screenRect(handle);
    ASSERT_TRUE(h);
    expectNear(h->center(), c.handleCentre);
  }
  pointer({0, 0}, false);
  frame();
  expectNear(axes(), {0, 0});
  EXPECT_FALSE(background.activeSelf());
}

TEST_F(JoystickFixture, TheDeadZoneReadsAsRest) {
  stick.deadZone = 0.2f;
  pointer({300, 400}, true);
  frame();
  pointer({315, 400}, true);  // 0.15 of the radius
  frame();
  expectNear(axes(), {0, 0});
  pointer({330, 400}, true);  // 0.3
  frame();
  expectNear(axes(), {0.3f, 0});
}

TEST_F(JoystickFixture, PressesOutsideTheAreaOrOnAButtonLeaveItAlone) {
  pointer({540, 1500}, true);  // the upper half
  frame();
  EXPECT_FALSE(stick.dragging());
  pointer({540, 1500}, false);
  frame();

  Object& b = box("Button", {0, -600}, {200, 200});  // over the area
  b.addComponent<Image>();
  b.addComponent<Button>();
  pointer({540, 360}, true);
  frame();
  EXPECT_FALSE(stick.dragging());
}

TEST_F(JoystickFixture, OverrideAndInputAxesFeedTheSameValues) {
  e.input().setAxis("Horizontal", -1);
  e.input().setAxis("Vertical", 1);
  expectNear(axes(), {-0.70710678f, 0.70710678f});  // the same length limit as a finger
  e.input().setJoystickOverride(Vec2(0.25f, 0));
  expectNear(axes(), {0.25f, 0});
  // Both are read while the stick is hidden; a finger needs it shown.
  area.setActive(false);
  expectNear(axes(), {0.25f, 0});
  e.input().setJoystickOverride(std::nullopt);
  expectNear(axes(), {-0.70710678f, 0.70710678f});
  pointer({300, 400}, true);
  frame();
  EXPECT_FALSE(stick.dragging());
}

TEST_F(JoystickFixture, HidingTheStickMidDragReleasesIt) {
  pointer({300, 400}, true);
  frame();
  pointer({350, 400}, true);
  frame();
  area.setActive(false);
  expectNear(axes(), {0, 0});
  area.setActive(true);
  frame();
  expectNear(axes(), {0, 0});  // the finger still down does not count until pressed anew
}
