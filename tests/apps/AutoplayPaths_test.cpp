// The bot's walking grid beside the island's rim: a miner pushed against it (a deposit
// broke beside it and an enemy came up on the other side) must not be steered further
// into it, and its path must still lead away along it.
#include "apps/oreisles/autoplay/AutoplayPaths.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "support/EngineHarness.h"

namespace {

using engine::Vec2;

class AutoplayPathsRim : public ::testing::Test {
 protected:
  AutoplayPathsRim() {
    engine::registerPhysicsTypes();
    engine::installPhysics(e);
    // The rim: a wall whose inner face stands at x = 9, along the island's edge.
    engine::Object& rim = e.activeScene().createObject("Rim");
    rim.transform().setPosition({9.5f, 1.0f, 28.0f});
    rim.addComponent<engine::BoxCollider>().setSize({1.0f, 2.0f, 20.0f});
    e.frame(e.time().fixedDeltaTime());
    paths.build({0.0f, 20.0f}, {12.0f, 36.0f});
  }

  testing_support::EngineHarness e;
  ore::AutoplayPaths paths;
};

TEST_F(AutoplayPathsRim, AStepIntoTheRimIsNotWalkableFromAgainstIt) {
  const Vec2 pressed(8.6f, 27.34f);  // the character's radius from the face: touching it
  const Vec2 open(5.0f, 27.34f);
  struct Case {
    const char* what;
    Vec2 from, direction;
    bool walkable;
  };
  const Case cases[] = {
      {"on into the rim, bent away from an enemy", pressed, {0.64f, -0.77f}, false},
      {"straight into the rim", pressed, {1.0f, 0.0f}, false},
      {"off the rim, back into the island", pressed, {-0.6f, -0.8f}, true},
      {"toward the rim from the open", open, {1.0f, 0.0f}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(paths.walkable(c.from, c.from + c.direction * 0.7f), c.walkable) << c.what;
}

TEST_F(AutoplayPathsRim, APathFromAgainstTheRimLeadsOffIt) {
  const Vec2 pressed(8.6f, 27.34f);
  const Vec2 goal(2.0f, 22.0f);
  const Vec2 aim = paths.aim(pressed, goal, 0.35f, 0);
  EXPECT_TRUE(paths.reached());
  EXPECT_LT(aim.x, pressed.x);
}

}  // namespace
