// World components that work with bodies and channels: the development mover and the
// camera's reaction to the upgrade zones.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "src/dressing/PlayerMover.h"
#include "src/ui/UpgradeGun.h"
#include "src/ui/UpgradeResources.h"
#include "src/world/CameraControl.h"
#include "support/EngineHarness.h"

namespace game {
namespace {

TEST(PlayerMoverTest, NoInputStopsAFallingBodyDead) {
  engine::registerPhysicsTypes();
  testing_support::EngineHarness e;
  engine::installPhysics(e);
  auto body = [&](const char* name) -> engine::RigidBody& {
    engine::Object& o = e.activeScene().createObject(name);
    o.transform().setPosition({0, 100, 0});
    o.addComponent<engine::SphereCollider>();
    return o.addComponent<engine::RigidBody>();
  };
  engine::RigidBody& free = body("Free");
  engine::RigidBody& driven = body("Driven");
  free.setVelocity({0, -10, 0});
  driven.setVelocity({0, -10, 0});
  driven.object().addComponent<PlayerMover>().rb = &driven;

  // Frames as long as the physics step: one step of gravity, then the mover's frame.
  const float dt = e.time().fixedDeltaTime();
  for (int i = 0; i < 50; ++i) {
    e.frame(dt);
    EXPECT_EQ(driven.velocity(), engine::Vec3(0));
  }
  // The free body fell more than 10 m; the driven one only what gravity adds within one
  // step at a time (about 4 mm per step), after the first step's fall at the set speed.
  EXPECT_LT(free.position().y, 90.0f);
  EXPECT_GT(driven.position().y, 100 - 10 * dt - 50 * 9.81f * dt * dt - 0.01f);
}

TEST(CameraControlTest, UpgradeZonesOpenTheCloseUpWhileEnabled) {
  testing_support::EngineHarness e;
  auto& cam = e.activeScene().createObject("Camera").addComponent<CameraControl>();
  e.frame(1.0 / 60);
  ASSERT_FALSE(cam.moveUpgrade);
  UpgradeGun::UpgradeOpenGun.raise();
  EXPECT_TRUE(cam.moveUpgrade);
  cam.StartCamera();
  UpgradeResources::UpgradeOpenResources.raise();
  EXPECT_TRUE(cam.moveUpgrade);

  cam.StartCamera();
  cam.setEnabled(false);
  UpgradeGun::UpgradeOpenGun.raise();
  UpgradeResources::UpgradeOpenResources.raise();
  EXPECT_FALSE(cam.moveUpgrade);
  EXPECT_EQ(UpgradeGun::UpgradeOpenGun.listenerCount(), 0u);
  EXPECT_EQ(UpgradeResources::UpgradeOpenResources.listenerCount(), 0u);
}

}  // namespace
}  // namespace game
