/*
 * Feeds hand-made SDL events to an InputMapper and reads the result back from Input as axes,
 * buttons and pointers. Events go in through handle() and are checked only after the fixture's
 * frame() has run. Mapper and Input live for one test, and within it held keys, sticks and fingers
 * carry over from frame to frame.
 */
#include "engine/app/InputMapper.h"

#include <gtest/gtest.h>

namespace engine::app {
namespace {

// Only the type and the scancode are set; the braces zero the rest of the event.
SDL_Event key(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  return e;
}

class Mapping : public ::testing::Test {
 protected:
  // A HiDPI window: 270 x 480 points drawn at 540 x 960 pixels.
  void SetUp() override { mapper.setSpace({270, 480}, {540, 960}); }
  // The tests rely on this order: the frame is opened, the mapper hands over what it gathered, and
  // applyPosted() comes last, before anything is read.
  void frame() {
    input.beginFrame();
    mapper.apply(input);
    input.applyPosted();
  }
  InputMapper mapper;
  Input input;
};

TEST_F(Mapping, KeysMakeTheAxes) {
  struct Case {
    std::vector<SDL_Scancode> held;
    float horizontal, vertical;
  } cases[] = {
      {{}, 0, 0},
      {{SDL_SCANCODE_D}, 1, 0},
      {{SDL_SCANCODE_LEFT}, -1, 0},
      {{SDL_SCANCODE_W, SDL_SCANCODE_A}, -1, 1},
      {{SDL_SCANCODE_DOWN}, 0, -1},
      {{SDL_SCANCODE_A, SDL_SCANCODE_D}, 0, 0},
  };
  // The releases at the end of a case get no frame of their own, so the next case's frame() takes
  // them together with its presses. A and D held together give -1 + 1 = 0.
  for (const Case& c : cases) {
    for (SDL_Scancode s : c.held) mapper.handle(key(s, true));
    frame();
    EXPECT_EQ(input.axis("Horizontal"), c.horizontal);
    EXPECT_EQ(input.axis("Vertical"), c.vertical);
    for (SDL_Scancode s : c.held) mapper.handle(key(s, false));
  }
}

TEST_F(Mapping, TheBackquoteKeyIsTheConsoleButton) {
  mapper.handle(key(SDL_SCANCODE_GRAVE, true));
  frame();
  EXPECT_TRUE(input.buttonDown("Console"));
  EXPECT_FALSE(input.button("Jump"));
  mapper.handle(key(SDL_SCANCODE_GRAVE, false));
  frame();
  EXPECT_TRUE(input.buttonUp("Console"));
}

TEST_F(Mapping, JumpTappedWithinOneFrameIsStillSeen) {
  mapper.handle(key(SDL_SCANCODE_SPACE, true));
  mapper.handle(key(SDL_SCANCODE_SPACE, false));
  // Both events fall before one frame(), so the press and release edges are set together while the
  // held state is already false.
  frame();
  EXPECT_TRUE(input.buttonDown("Jump"));
  EXPECT_TRUE(input.buttonUp("Jump"));
  EXPECT_FALSE(input.button("Jump"));
  mapper.handle(key(SDL_SCANCODE_SPACE, true));
  // The first frame uses up the press edge; the second sees only the held state.
  frame();
  frame();
  EXPECT_TRUE(input.button("Jump"));
  EXPECT_FALSE(input.buttonDown("Jump")) << "held, not pressed again";
}

TEST_F(Mapping, MouseIsPointerZeroInPixelsFromTheBottomLeft) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 20;
  mapper.handle(e);
  frame();
  ASSERT_EQ(input.pointers().size(), 1u);
  const Pointer& p = input.pointers()[0];
  EXPECT_EQ(p.id, 0);
  EXPECT_TRUE(p.down);
  EXPECT_TRUE(p.pressedThisFrame);
  // Points double to pixels, 10 to 20 and 20 to 40, and y counts from the bottom: 960 - 40 = 920.
  EXPECT_EQ(p.position, Vec2(20, 960 - 40));
  // Touches arrive as fingers; SDL's mouse copies of them are ignored.
  e.button.which = SDL_TOUCH_MOUSEID;
  e.type = SDL_MOUSEBUTTONUP;
  mapper.handle(e);
  frame();
  EXPECT_TRUE(input.pointers()[0].down);
}

TEST_F(Mapping, TouchesAreTheirOwnPointers) {
  auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    mapper.handle(e);
  };
  // SDL gives finger positions as fractions from the top left: 0.5 * 540 = 270 and (1 - 0.25) *
  // 960 = 720. The ids start at 1 because 0 is the mouse, which has sent nothing here and is not
  // listed.
  finger(SDL_FINGERDOWN, 100, 0.5f, 0.25f);
  finger(SDL_FINGERDOWN, 200, 0.1f, 0.9f);
  frame();
  ASSERT_EQ(input.pointers().size(), 2u);
  EXPECT_EQ(input.pointers()[0].id, 1);
  EXPECT_EQ(input.pointers()[0].position, Vec2(270, 720));
  EXPECT_EQ(input.pointers()[1].id, 2);
  finger(SDL_FINGERUP, 100, 0.5f, 0.25f);
  frame();
  EXPECT_FALSE(input.pointers()[0].down);
  EXPECT_TRUE(input.pointers()[0].releasedThisFrame);
  frame();
  ASSERT_EQ(input.pointers().size(), 1u) << "a lifted finger is gone after its release frame";
  // Finger 200 is still down and keeps id 2, so the new finger takes the free id 1 and yet stands
  // last in the list.
  finger(SDL_FINGERDOWN, 300, 0.5f, 0.5f);
  frame();
  EXPECT_EQ(input.pointers().back().id, 1) << "ids are reused";
}

TEST_F(Mapping, GamepadStickWithDeadZoneAndKeysWin) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  e.caxis.value = 32767;
  mapper.handle(e);
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  e.caxis.value = 3000;  // inside the dead zone
  mapper.handle(e);
  frame();
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), 1);
  // 3000 / 32767 is about 0.09, which must read as 0 and not as a slight tilt.
  EXPECT_FLOAT_EQ(input.axis("Vertical"), 0);
  // The axis field still holds LEFTY from the event before.
  e.caxis.value = -32767;  // stick up: SDL counts down as positive
  mapper.handle(e);
  frame();
  EXPECT_FLOAT_EQ(input.axis("Vertical"), 1);
  // The stick is still fully right, so -1 shows that the key replaces its value; a sum would give
  // 0.
  mapper.handle(key(SDL_SCANCODE_A, true));
  frame();
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), -1);
  SDL_Event b{};
  b.type = SDL_CONTROLLERBUTTONDOWN;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  mapper.handle(b);
  frame();
  EXPECT_TRUE(input.buttonDown("Jump"));
}

TEST_F(Mapping, ReleaseAllLetsGoOfEverything) {
  mapper.handle(key(SDL_SCANCODE_W, true));
  mapper.handle(key(SDL_SCANCODE_SPACE, true));
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 5;
  f.tfinger.x = f.tfinger.y = 0.5f;
  mapper.handle(f);
  frame();
  // No up events are sent, so releaseAll() alone must produce the release edges. The next frame
  // still lists the finger, at 0.5 * 540 = 270 and 0.5 * 960 = 480.
  mapper.releaseAll();
  frame();
  EXPECT_EQ(input.axis("Vertical"), 0);
  EXPECT_FALSE(input.button("Jump"));
  EXPECT_TRUE(input.buttonUp("Jump"));
  ASSERT_EQ(input.pointers().size(), 1u);
  EXPECT_FALSE(input.pointers()[0].down);
  EXPECT_EQ(input.pointers()[0].position, Vec2(270, 480)) << "released where it was";
}

}  // namespace
}  // namespace engine::app
