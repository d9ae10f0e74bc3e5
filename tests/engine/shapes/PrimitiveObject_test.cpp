/*
 * Builds primitives in the active scene and checks the objects that come out: name, parent, mesh,
 * material and collider. The plane is also put through a physics step, so that its collider's
 * bounds can be compared with the parent's place in the world. Materials are compared by identity,
 * since primitives are meant to share one.
 */
#include "engine/shapes/PrimitiveObject.h"

#include "engine/core/MeshFilter.h"
#include "engine/gfx/GfxTypes.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

class PrimitiveObject : public physics_test::PhysicsFixture {
 protected:
  // Runs before each test body, so the types are registered before a primitive is made.
  PrimitiveObject() { engine::gfx::registerGfxTypes(); }
};

TEST_F(PrimitiveObject, PlaneIsAFloorUnderItsParent) {
  engine::Object& parent = make("Generator", {3, 1, -2});
  engine::Object& plane =
      engine::createPrimitive(e.activeScene(), engine::PrimitiveType::Plane, &parent.transform());
  EXPECT_EQ(plane.name(), "Plane");
  EXPECT_EQ(plane.transform().parent(), &parent.transform());
  EXPECT_EQ(plane.transform().localPosition(), engine::Vec3(0));
  auto* filter = plane.getComponent<engine::MeshFilter>();
  ASSERT_TRUE(filter && filter->mesh);
  EXPECT_EQ(filter->mesh->path(), "primitive:plane");
  auto* renderer = plane.getComponent<engine::gfx::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->sharedMaterial(), engine::defaultPrimitiveMaterial());
  auto* collider = plane.getComponent<engine::MeshCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_FALSE(collider->convex());
  steps(1);
  const engine::Bounds b = collider->bounds();
  // The plane is 10 by 10 and flat, centred on its parent at (3, 1, -2): x starts at 3 - 5 = -2, z
  // ends at -2 + 5 = 3, and both y bounds are 1.
  EXPECT_NEAR(b.min.x, -2, 1e-4);
  EXPECT_NEAR(b.max.z, 3, 1e-4);
  EXPECT_NEAR(b.min.y, 1, 1e-4);
  EXPECT_NEAR(b.max.y, 1, 1e-4);
}

TEST_F(PrimitiveObject, EveryShapeSharesTheDefaultMaterial) {
  engine::Object& cube = engine::createPrimitive(e.activeScene(), engine::PrimitiveType::Cube);
  engine::Object& capsule = engine::createPrimitive(e.activeScene(), engine::PrimitiveType::Capsule);
  EXPECT_EQ(cube.name(), "Cube");
  EXPECT_NE(cube.getComponent<engine::BoxCollider>(), nullptr);
  EXPECT_NE(capsule.getComponent<engine::CapsuleCollider>(), nullptr);
  EXPECT_EQ(cube.getComponent<engine::gfx::MeshRenderer>()->sharedMaterial(),
            capsule.getComponent<engine::gfx::MeshRenderer>()->sharedMaterial());
}

}  // namespace
