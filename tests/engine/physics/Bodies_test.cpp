/*
 * Runs rigid bodies through steps of 0.02 s and compares position, velocity, rotation and sleep
 * state with values worked out by hand. The tests build a scene with the fixture's box, cube and
 * make, set the body up through its setters or pushes, advance with steps and read the body back.
 * Where exact numbers matter, gravity is switched off for the body so that only the change under
 * test acts on it. Some checks need no step, because an impulse already shows in velocity().
 */
#include "PhysicsFixture.h"
#include "engine/core/Transform.h"

namespace physics_test {
namespace {

using engine::Vec3;

using BodiesTest = PhysicsFixture;

TEST_F(BodiesTest, FallingCubeComesToRestOnABox) {
  box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  engine::RigidBody& rb = cube("Cube", {0, 5, 0});
  steps(50);
  EXPECT_LT(rb.position().y, 4.0f);  // falling, and the transform follows the body
  steps(250);
  // The ground's top is at -0.5 + 1 / 2 = 0, so a unit cube lying on it has its centre at 0.5.
  EXPECT_NEAR(rb.position().y, 0.5f, 0.03f);
  EXPECT_NEAR(rb.position().x, 0.0f, 0.01f);
  EXPECT_LT(glm::length(rb.velocity()), 0.05f);
  EXPECT_TRUE(rb.isSleeping());
}

TEST_F(BodiesTest, GravityComesFromTheActiveScene) {
  // Set before the cube exists and before the first step. 10 m/s² for one second gives 10 m/s
  // along z, and a y speed of zero shows that no downward pull was added to it.
  e.activeScene().settings.physics.gravity = {0, 0, 10};
  engine::RigidBody& rb = cube("Cube", {0, 0, 0});
  steps(50);  // one second
  EXPECT_NEAR(rb.velocity().z, 10.0f, 0.05f);
  EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-5f);
}

TEST_F(BodiesTest, WithoutGravityABodyKeepsItsVelocity) {
  engine::RigidBody& rb = cube("Cube", {0, 0, 0}, false);
  rb.setVelocity({2, 0, 0});
  steps(50);
  // 2 m/s * 50 * 0.02 s = 2 m, which also holds only if the body has no noticeable damping by
  // default.
  EXPECT_NEAR(rb.position().x, 2.0f, 1e-3f);
}

TEST_F(BodiesTest, ExplosionPushesAwayFromTheLoweredCentreAndFallsOffLinearly) {
  // Bodies of mass 2 around an explosion at the origin with radius 4 and an upward modifier
  // of 1: the push is F * (1 - d / r) along the line from (0, -1, 0) to the body.
  struct Case {
    Vec3 position;
    float expectedSpeed;  // impulse / mass
  };
  const float force = 10, radius = 4, up = 1;
  // The distance runs from the real centre to the body's position, not to its nearest face: at (1,
  // 0, 0) it is 1, giving 10 * 0.75 / 2 = 3.75 m/s. At d = 4 the push reaches zero, and at 4.5 it
  // stays zero instead of turning into a pull.
  const Case cases[] = {
      {{1, 0, 0}, 10 * (1 - 1 / 4.0f) / 2},
      {{0, 0, 3}, 10 * (1 - 3 / 4.0f) / 2},
      {{0, 2, 0}, 10 * (1 - 2 / 4.0f) / 2},
      {{4, 0, 0}, 0},
      {{0, 0, -4.5f}, 0},
  };
  for (const Case& c : cases) {
    // Pieces of earlier cases stay in the scene, but no step runs, so they cannot disturb one
    // another.
    engine::RigidBody& rb = cube("Piece", c.position, false);
    rb.setMass(2);
    rb.addExplosionForce(force, {0, 0, 0}, radius, up, engine::ForceMode::Impulse);
    const Vec3 v = rb.velocity();
    EXPECT_NEAR(glm::length(v), c.expectedSpeed, 1e-4f)
        << c.position.x << "," << c.position.y << "," << c.position.z;
    if (c.expectedSpeed > 0) {
      // Only the direction uses the lowered centre: for (1, 0, 0) it is (1, 1, 0) normalized, so
      // the piece is lifted as well.
      const Vec3 dir = glm::normalize(c.position - Vec3(0, -up, 0));
      EXPECT_GT(glm::dot(glm::normalize(v), dir), 0.9999f);
    }
  }
}

TEST_F(BodiesTest, ForceModesScaleByMassAndStep) {
  struct Case {
    engine::ForceMode mode;
    float expectedSpeed;  // after one step, mass 2, push 10 along x
  };
  const float dt = 0.02f;
  // In order 0.1, 0.2, 5 and 10 m/s: the first two act over the step's time, the first and third
  // are divided by the mass.
  const Case cases[] = {
      {engine::ForceMode::Force, 10 * dt / 2},
      {engine::ForceMode::Acceleration, 10 * dt},
      {engine::ForceMode::Impulse, 10 / 2.0f},
      {engine::ForceMode::VelocityChange, 10},
  };
  float z = 0;
  for (const Case& c : cases) {
    // Each cube gets its own lane 5 m further along z, since the earlier ones are still there and
    // moving along x.
    engine::RigidBody& rb = cube("Pushed", {0, 0, z += 5}, false);
    rb.setMass(2);
    rb.addForce({10, 0, 0}, c.mode);
    steps(1);
    EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
  }
}

TEST_F(BodiesTest, OffCentreForcesTurnABodyUnlessItsRotationIsFrozen) {
  engine::RigidBody& free = cube("Free", {0, 0, 0}, false);
  engine::RigidBody& frozen = cube("Frozen", {5, 0, 0}, false);
  frozen.setFreezeRotation(true);
  // The arm (0.5, 0, 0) and the impulse (0, 0, 1) give an angular impulse of 0.5 about y. A unit
  // cube of mass 1 has an inertia of 1/6, so the free one starts at about 3 rad/s.
  for (engine::RigidBody* rb : {&free, &frozen})
    rb->addForceAtPosition({0, 0, 1}, rb->position() + Vec3(0.5f, 0, 0), engine::ForceMode::Impulse);
  steps(10);
  EXPECT_GT(glm::length(free.angularVelocity()), 1.0f);
  EXPECT_EQ(frozen.angularVelocity(), Vec3(0));
  EXPECT_LT(engine::math::angle(frozen.rotation(), engine::Quat(1, 0, 0, 0)), 1e-3f);
  // Freezing takes away the turn only; the full impulse still goes into linear speed.
  EXPECT_NEAR(frozen.velocity().z, 1.0f, 1e-4f);
}

TEST_F(BodiesTest, VelocityAndForcesSetBeforeTheBodyIsActiveApplyWhenItIs) {
  engine::Object& o = make("Later", {0, 0, 0});
  // Switched off before the components are added, so the body is not in the world while its
  // velocity and impulse are set.
  o.setActive(false);
  o.addComponent<engine::BoxCollider>();
  auto& rb = o.addComponent<engine::RigidBody>();
  rb.setUseGravity(false);
  rb.setVelocity({1, 0, 0});
  rb.addForce({0, 0, 3}, engine::ForceMode::Impulse);
  EXPECT_EQ(world->bodyCount(), 0u);
  o.setActive(true);
  EXPECT_EQ(world->bodyCount(), 1u);
  EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-6f);
  EXPECT_NEAR(rb.velocity().z, 3.0f, 1e-6f);
}

TEST_F(BodiesTest, MovingTheTransformTeleportsTheBody) {
  engine::RigidBody& rb = cube("Cube", {0, 0, 0}, false);
  rb.setVelocity({1, 0, 0});
  steps(1);
  // The step starts from the position written here and adds 1 m/s * 0.02 s.
  rb.transform().setPosition({10, 5, 0});
  steps(1);
  EXPECT_NEAR(rb.position().x, 10.02f, 1e-4f);  // teleported, velocity kept
  EXPECT_NEAR(rb.position().y, 5.0f, 1e-4f);
}

TEST_F(BodiesTest, MovePositionOnADynamicBodyIsStoppedByAWallAndKeepsItsVelocity) {
  box("Wall", {2, 0, 0}, {1, 4, 4});  // faces at x = 1.5 and 2.5
  engine::RigidBody& rb = cube("Mover", {0, 0, 0}, false);
  // The target is taken anew from where the body really is. Unhindered, 50 moves of 0.1 m would
  // end at x = 5, beyond the wall.
  for (int i = 0; i < 50; ++i) {
    rb.movePosition(rb.position() + Vec3(0.1f, 0, 0));
    steps(1);
  }
  EXPECT_NEAR(rb.position().x, 1.0f, 0.05f);  // the cube's face rests on the wall's
  EXPECT_LT(glm::length(rb.velocity()), 1e-4f);
}

TEST_F(BodiesTest, KinematicBodyMovesOnlyWhereItIsMovedAndPushesDynamicOnes) {
  engine::Object& k = make("Pusher", {0, 0, 0});
  k.addComponent<engine::BoxCollider>();
  auto& kin = k.addComponent<engine::RigidBody>();
  kin.setIsKinematic(true);
  engine::RigidBody& pushed = cube("Pushed", {1.2f, 0, 0}, false);
  for (int i = 0; i < 25; ++i) {
    kin.movePosition(kin.position() + Vec3(0.04f, 0, 0));  // 2 m/s
    steps(1);
  }
  EXPECT_NEAR(kin.position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(kin.position().y, 0.0f, 1e-6f);
  // The pusher's front face ends at x = 1.5, so the cube's centre has to be near 2; the slack
  // allows for some overlap.
  EXPECT_GT(pushed.position().x, 1.9f);
}

TEST_F(BodiesTest, ChildCollidersBelongToTheNearestBodyAndScaleApplies) {
  engine::Object& root = make("Root", {0, 3, 0});
  root.transform().setLocalScale({2, 2, 2});
  auto& rb = root.addComponent<engine::RigidBody>();
  engine::Object& child = e.activeScene().createObject("Part", &root.transform());
  // Under the root's scale of 2 this is 2 m, so the part starts at y = 1, already touching the
  // ground.
  child.transform().setLocalPosition({0, -1, 0});
  auto& part = child.addComponent<engine::SphereCollider>();  // radius 0.5 * 2 = 1
  EXPECT_EQ(part.attachedRigidbody(), &rb);
  box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  steps(200);
  // The part's centre is 2 m below the root (scaled offset); it rests with its bottom on y = 0.
  EXPECT_NEAR(child.transform().position().y, 1.0f, 0.03f);
  EXPECT_NEAR(root.transform().position().y, 3.0f, 0.03f);
  const auto b = part.bounds();
  EXPECT_NEAR(b.size().x, 2.0f, 1e-4f);
}

TEST_F(BodiesTest, RemovingTheBodyMakesItsCollidersStatic) {
  engine::RigidBody& rb = cube("Cube", {0, 4, 0});
  engine::Collider* c = rb.object().getComponent<engine::Collider>();
  steps(1);
  // The collider stays enabled and in the world without its body, so 20 steps must not make it
  // fall from where it is put next.
  rb.setEnabled(false);
  rb.transform().setPosition({0, 5, 0});
  steps(20);
  EXPECT_EQ(c->attachedRigidbody(), nullptr);
  EXPECT_NEAR(rb.transform().position().y, 5.0f, 1e-6f);
  engine::RaycastHit hit;
  ASSERT_TRUE(world->raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, c);
  EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
}

// Hundreds of bodies piled in one spot make more overlapping pairs than a world may hold:
// the run is told once and the step goes on with the pairs it has, instead of Bullet's pair
// cache taking memory until the process dies.
TEST_F(BodiesTest, PairsPastTheBudgetAreRefusedWithOneError) {
  // 700 cubes in one spot make 700 * 699 / 2 = 244650 pairs; 633 would be the fewest to pass
  // 200000.
  for (int i = 0; i < 700; ++i) cube("Coin" + std::to_string(i), {0, 0, 0}, false);
  steps(1);
  EXPECT_NE(
      e.sceneLoadFailure().find("physics: more than 200000 overlapping pairs (the budget of one scene)"),
      std::string::npos)
      << e.sceneLoadFailure();
}

}  // namespace
}  // namespace physics_test
