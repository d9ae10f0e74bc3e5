/*
 * Plays pointer input against small scenes of buttons, images and labels, and checks which buttons
 * report a click. The fixture's button() records the name of each one clicked, so the list gives
 * both the count and the order. Input takes effect when a frame runs, and hit tests use the
 * elements of the latest layout pass, so the tests set the pointer, run a frame and then look.
 * Tints, the reflected Click operation and removal while held are checked the same way.
 */
#include "engine/ui/Button.h"

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;
using uitest::UiFixture;

namespace {

struct ButtonFixture : UiFixture {
  std::vector<std::string> clicks;

  Button& button(const char* name, Vec2 position, Vec2 size, Object* parent = nullptr) {
    Object& o = box(name, position, size, parent);
    o.addComponent<Image>();
    auto& b = o.addComponent<Button>();
    // Only the pointer to the name is captured, so callers must pass text that outlives the
    // button, as the literals here do.
    b.onClick.add([this, name] { clicks.push_back(name); });
    return b;
  }
};

}  // namespace

// Offsets are from the centre at x 540: Under covers 390 to 690 and Over 440 to 740, so 600 is in
// both and 420 in Under alone.
TEST_F(ButtonFixture, OnlyTheTopMostOfOverlappingButtonsTakesThePress) {
  button("Under", {0, 0}, {300, 300});
  button("Over", {50, 0}, {300, 300});  // a later sibling draws on top
  tap({600, 960});                      // inside both
  tap({420, 960});                      // inside Under only
  tap({900, 960});                      // inside neither
  EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Under"}));
}

TEST_F(ButtonFixture, ANonInteractableButtonOnTopSwallowsThePress) {
  button("Under", {0, 0}, {300, 300});
  Button& over = button("Over", {0, 0}, {300, 300});
  over.interactable = false;
  tap({540, 960});
  EXPECT_TRUE(clicks.empty());
  over.interactable = true;
  tap({540, 960});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Over"}));
}

TEST_F(ButtonFixture, PanelsShieldButtonsButPlainLabelsDoNot) {
  button("Hud", {0, 0}, {300, 300});
  Object& label = box("Label", {0, 0}, {300, 300});
  label.addComponent<Text>().setText("LEVEL 1");
  tap({540, 960});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Hud"}));

  // An Image blocks the pointer without any button on it, so the count stays at 1.
  box("Panel", {0, 0}, {600, 600}).addComponent<Image>();
  tap({540, 960});
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ButtonFixture, TheLabelOfAButtonPassesThePressToIt) {
  Button& b = button("Buy", {0, 0}, {300, 120});
  Object& label = box("Label", {0, 0}, {300, 120}, &b.object());
  // Makes the label itself the thing hit, so the press has to be handed up to the parent button.
  label.addComponent<Text>().raycastTarget = true;
  tap({540, 960});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Buy"}));
}

TEST_F(ButtonFixture, AClickNeedsThePressToEndOverTheButton) {
  Button& b = button("Buy", {0, 0}, {300, 300});
  pointer({540, 960}, true);
  frame();
  EXPECT_TRUE(b.pressed());
  EXPECT_EQ(b.target()->color, Color(1, 1, 1, 1));  // the tint never changes the colour field
  // Dragging off the button ends its pressed look while the pointer is still down.
  pointer({1000, 1800}, true);
  frame();
  EXPECT_FALSE(b.pressed());
  pointer({1000, 1800}, false);
  frame();
  EXPECT_TRUE(clicks.empty());

  // A tap that goes down and up between two frames still clicks.
  Pointer quick;
  quick.position = {540, 960};
  quick.down = true;
  e.input().setPointer(quick);
  quick.down = false;
  // Down and up are both set before a frame runs, so the button must act on the recorded changes
  // and not on the final state.
  e.input().setPointer(quick);
  frame();
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ButtonFixture, TheClickOperationPressesLikeAPerson) {
  Button& b = button("Buy", {0, 0}, {300, 300});
  const OperationInfo* click = Button::staticType().operation("Click");
  ASSERT_NE(click, nullptr);
  ValueContext ctx;
  std::string err;
  // clicks is a running total: the disabled and the inactive rows leave it at 1, though the call
  // itself still succeeds.
  struct Case {
    bool interactable, active;
    size_t clicks;
  } cases[] = {{true, true, 1}, {false, true, 1}, {true, false, 1}, {true, true, 2}};
  for (const Case& c : cases) {
    b.interactable = c.interactable;
    b.object().setActive(c.active);
    ASSERT_TRUE(click->call(b, {}, ctx, err)) << err;
    EXPECT_EQ(clicks.size(), c.clicks);
  }
}

TEST_F(ButtonFixture, CallbacksCanBeClearedAndAddedTo) {
  Button& b = button("Tab", {0, 0}, {300, 300});
  // This also drops the recording callback added by button(), which is why clicks stays empty.
  b.onClick.clear();
  int index = -1;
  b.onClick.add([&] { index = 2; });
  tap({540, 960});
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(index, 2);
}

TEST_F(ButtonFixture, PressedAndDisabledTintsShowOnTheTargetImage) {
  Button& b = button("Buy", {0, 0}, {300, 300});
  Image& img = *b.target();
  pointer({540, 960}, true);
  frame();
  EXPECT_EQ(b.currentTint(), b.pressedColor);
  // The drawn colour carries the tint.
  const auto& v = gfx::Overlay::current().vertices();
  ASSERT_FALSE(v.empty());
  // The button's image is the only thing drawn, so the last vertex is one of its own.
  EXPECT_NEAR(v.back().color.r, b.pressedColor.r * img.color.r, 1e-6f);
  pointer({540, 960}, false);
  frame();
  b.interactable = false;
  frame();
  EXPECT_EQ(b.currentTint(), b.disabledColor);
  EXPECT_NEAR(gfx::Overlay::current().vertices().back().color.a, b.disabledColor.a, 1e-6f);
}

TEST_F(ButtonFixture, AButtonRemovedWhileHeldDoesNotClick) {
  Button& b = button("Gone", {0, 0}, {300, 300});
  pointer({540, 960}, true);
  frame();
  // Removed between press and release, so the release finds no button to click.
  e.destroy(b.object());
  frame();
  pointer({540, 960}, false);
  frame();
  EXPECT_TRUE(clicks.empty());
}

// Code that looks at the UI between two layout passes (a bot finding a button's rectangle)
// never meets a removed element.
TEST_F(ButtonFixture, QueriesAfterAButtonIsRemovedFindNothingUntilTheNextLayout) {
  Button& b = button("Gone", {0, 0}, {300, 300});
  frame();
  EXPECT_EQ(ui.pressHandler({540, 960}), &b);
  Object& gone = b.object();
  e.destroy(gone);
  frame();  // removed at the end of the frame, after its layout pass
  EXPECT_EQ(ui.pressHandler({540, 960}), nullptr);
  EXPECT_EQ(ui.hitTest({540, 960}), nullptr);
  // A new layout must not bring the removed button back either.
  ui.layout();
  EXPECT_EQ(ui.pressHandler({540, 960}), nullptr);
}
