#include "engine/core/Input.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Object.h"
#include "support/EngineHarness.h"

using namespace engine;

namespace {

class InputProbe final : public Component {
  ORE_COMPONENT(InputProbe)

 public:
  std::vector<bool> jumpDown, touchPressed;
  void onFrame() override {
    Input& in = Runtime::current().input();
    jumpDown.push_back(in.buttonDown("Jump"));
    bool pressed = false;
    for (const Pointer& p : in.pointers()) pressed |= p.pressedThisFrame;
    touchPressed.push_back(pressed);
  }
};

ORE_DEFINE_COMPONENT(InputProbe)
void InputProbe::describe(TypeBuilder<InputProbe>&) {}

}  // namespace

// Window events and script actions arrive between frames: the next frame must see their
// edges, and only that frame.
TEST(Input, EdgesGivenBetweenFramesReachTheNextFrameOnce) {
  testing_support::EngineHarness e;
  auto& probe = e.activeScene().createObject("Probe").addComponent<InputProbe>();
  e.frame(1.0 / 60);
  e.input().setButton("Jump", true);
  Pointer touch;
  touch.id = 3;
  touch.down = true;
  e.input().setPointer(touch);
  e.frame(1.0 / 60);
  e.frame(1.0 / 60);
  EXPECT_EQ(probe.jumpDown, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(probe.touchPressed, (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(e.input().button("Jump"));

  // A tap that begins and ends between two frames is seen once and leaves nothing behind.
  touch.id = 4;
  e.input().setPointer(touch);
  touch.down = false;
  e.input().setPointer(touch);
  e.frame(1.0 / 60);
  EXPECT_TRUE(probe.touchPressed.back());
  for (const Pointer& p : e.input().pointers()) EXPECT_NE(p.id, 4);
}
