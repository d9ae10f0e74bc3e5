// A guard sees its target only inside its view cone, within its view distance and with
// nothing in between (the ray from its eye meets the target first).
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/SphereCollider.h"
#include "src/world/Enemy.h"

namespace game {
namespace {

// Places a guard at the origin and one target per row, runs a single frame and asks the guard
// whether it sees the target. IsInView() and noticing() must agree in each row.
TEST(EnemySightTest, SeesInsideTheConeWithinReachWithNothingBetween) {
  struct Case {
    engine::Vec3 target;
    bool wall;
    bool seen;
    const char* what;
  } cases[] = {
      {{0, 0, 6}, false, true, "straight ahead"},
      {{3, 0, 6}, false, true, "inside the cone, to one side"},
      {{6, 0, 1}, false, false, "outside the cone"},
      {{0, 0, -6}, false, false, "behind"},
      {{0, 0, 12}, false, false, "beyond the view distance"},
      {{0, 0, 6}, true, false, "behind a wall"},
  };
  for (const Case& c : cases) {
    // A new engine for each row keeps the walls and targets of earlier rows out of the ray's way.
    engine::Engine e;
    engine::registerPhysicsTypes();
    engine::installPhysics(e);
    auto& guardObject = e.activeScene().createObject("Guard");
    auto& guard = guardObject.addComponent<Enemy>();
    // The full width of the cone, 45 degrees to each side. (3, 0, 6) lies about 27 degrees off and
    // is seen; (6, 0, 1) lies about 81 degrees off and is not.
    guard.ViewAngle = 90;
    guard.ViewDistance = 10;
    // Kept well below every target's distance, so that nearness alone cannot make the guard
    // notice.
    guard.DetectionDistance = 1;
    guard.agentTransform = &guardObject.transform();
    guard.EnemyEye = &guardObject.transform();  // looking along +z
    auto& miner = e.activeScene().createObject("Miner");
    miner.transform().setPosition(c.target);
    // The sight ray must have something to meet on the target.
    miner.addComponent<engine::SphereCollider>();
    guard.Target = &miner.transform();
    if (c.wall) {
      auto& wall = e.activeScene().createObject("Wall");
      wall.transform().setPosition({0, 0, 3});
      wall.addComponent<engine::BoxCollider>().setSize({4, 4, 0.5f});
    }
    e.frame(1.0 / 60);
    EXPECT_EQ(guard.IsInView(), c.seen) << c.what;
    EXPECT_EQ(guard.noticing(), c.seen) << c.what;
  }
}

}  // namespace
}  // namespace game
