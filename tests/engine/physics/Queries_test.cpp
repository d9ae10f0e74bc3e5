/*
 * Checks ray casts, overlaps and closest points against hits, distances and normals worked out by
 * hand for boxes, spheres, capsules, convex hulls and triangle meshes. Colliders are placed with
 * the fixture's builders and the world is often asked without a step in between, so the queries
 * themselves have to pick up changed transforms, sizes, layers and parents. Edited mesh contents
 * are different: there the test steps once before it asks again. cubeMesh and quadMesh supply the
 * geometry, and names turns overlap results into object names so that their order can be compared
 * too.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/MeshFilter.h"
#include "engine/core/Object.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"

namespace physics_test {
namespace {

using engine::Vec3;

std::shared_ptr<engine::Mesh> cubeMesh() {
  auto m = std::make_shared<engine::Mesh>();
  // The bits of i pick the sign of x, y and z: i = 5 has bits 0 and 2 set and gives (0.5, -0.5,
  // 0.5).
  for (int i = 0; i < 8; ++i)
    m->positions.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
  // Two triangles for each of the six sides. The tests use this mesh with convex set, as a hull
  // around its points.
  m->indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  return m;
}

std::shared_ptr<engine::Mesh> quadMesh() {
  auto m = std::make_shared<engine::Mesh>();
  m->positions = {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}};
  // The winding makes both triangles face up: for 0, 2, 1 the edges (0, 0, 2) and (2, 0, 0) have a
  // cross product along +y. The front-only ray test depends on this order.
  m->indices = {0, 2, 1, 1, 2, 3};
  return m;
}

class QueriesTest : public PhysicsFixture {
 protected:
  // Keeps the order of the result, which the overlap tests compare as well.
  std::vector<std::string> names(const std::vector<engine::Collider*>& cs) const {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->object().name());
    return out;
  }
};

TEST_F(QueriesTest, RayCastFindsTheNearestHitThroughMasksAndTriggers) {
  // Far is made before Near, so returning the first collider created instead of the nearest would
  // fail.
  engine::BoxCollider& far = box("Far", {5, 0, 0}, {1, 1, 1});
  engine::BoxCollider& near = box("Near", {3, 0, 0}, {1, 1, 1});
  box("Zone", {1, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
  near.object().setLayer(8);

  struct Case {
    const char* what;
    engine::LayerMask mask;
    engine::QueryTriggers triggers;
    const char* hit;
    float distance;
  };
  // Distances go to the face toward the origin: 1 - 0.25 for the zone, 3 - 0.5 for Near and 5 -
  // 0.5 for Far. Each row takes away the hit of the row before it.
  const Case cases[] = {
      {"default", engine::kDefaultQueryLayers, engine::QueryTriggers::Collide, "Zone", 0.75f},
      {"ignore triggers", engine::kDefaultQueryLayers, engine::QueryTriggers::Ignore, "Near", 2.5f},
      {"mask without layer 8", engine::LayerMask{~(1u << 8)}, engine::QueryTriggers::Ignore, "Far", 4.5f},
  };
  for (const Case& c : cases) {
    engine::RaycastHit hit;
    // The direction has length 2, yet distances are expected in metres, so it must not scale them.
    ASSERT_TRUE(world->raycast({0, 0, 0}, {2, 0, 0}, hit, 100, c.mask, c.triggers)) << c.what;
    EXPECT_EQ(hit.collider->object().name(), c.hit) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
    EXPECT_NEAR(hit.point.x, c.distance, 1e-3f) << c.what;
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f) << c.what;
  }
  engine::RaycastHit hit;
  // Near's face is at 2.5, just past the maximum distance of 2.4, and the nearer zone is ignored
  // as a trigger.
  EXPECT_FALSE(
      world->raycast({0, 0, 0}, {1, 0, 0}, hit, 2.4f, engine::kAllLayers, engine::QueryTriggers::Ignore));
  // A direction of zero length is a miss.
  EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 0}, hit));
  EXPECT_FALSE(world->raycast({0, 0, 0}, {-1, 0, 0}, hit));
  // "Ignore Raycast" is left out by default.
  far.object().setLayer(engine::Layers::kIgnoreRaycast);
  near.object().setLayer(0);
  // The same ray twice, straight down onto Far: with all layers it hits, with the default mask it
  // does not.
  EXPECT_TRUE(world->raycast({5, 2, 0}, {0, -1, 0}, hit, 10, engine::kAllLayers));
  EXPECT_FALSE(world->raycast({5, 2, 0}, {0, -1, 0}, hit, 10));
}

TEST_F(QueriesTest, RayCastMeetsEachShapeOnItsSurface) {
  engine::BoxCollider& turned = box("Turned", {0, 0, 10}, {2, 2, 2});
  turned.transform().setRotation(engine::math::angleAxis(30, {0, 1, 0}));
  make("Sphere", {10, 0, 10}).addComponent<engine::SphereCollider>().setRadius(1);
  auto& capsule = make("Capsule", {20, 0, 10}).addComponent<engine::CapsuleCollider>();
  capsule.setHeight(4);  // along Y: segment from y = -1.5 to 1.5, radius 0.5
  engine::Object& hullObject = make("Hull", {30, 0, 10});
  auto& hull = hullObject.addComponent<engine::MeshCollider>();
  hull.setMesh(cubeMesh());
  hull.setConvex(true);

  struct Case {
    Vec3 origin, direction;
    const char* hit;
    float distance;
    Vec3 normal;
  };
  const float cos30 = std::sqrt(3.0f) / 2;
  const float hullMargin = 0.01f;  // hulls are rounded by 1 cm around their points
  // The off-axis capsule ray meets the upper cap, centred at y = 1.5: at 0.3 from the axis the
  // surface is sqrt(0.25 - 0.09) = 0.4 higher, at y = 1.9. The distance from y = 5 is 3.1 and the
  // normal is (0.6, 0.8, 0).
  const Case cases[] = {
      // The turned box's face with normal (-sin 30, 0, -cos 30) lies 1 / cos 30 before its centre.
      {{0, 0, 0}, {0, 0, 1}, "Turned", 10 - 1 / cos30, {-0.5f, 0, -cos30}},
      {{10, 0, 0}, {0, 0, 1}, "Sphere", 9, {0, 0, -1}},
      {{10, 5, 10}, {0, -1, 0}, "Sphere", 4, {0, 1, 0}},
      {{20, 1, 0}, {0, 0, 1}, "Capsule", 9.5f, {0, 0, -1}},
      {{20, 5, 10}, {0, -1, 0}, "Capsule", 3, {0, 1, 0}},
      {{20.3f, 5, 10},
       {0, -1, 0},
       "Capsule",
       5 - 1.5f - std::sqrt(0.25f - 0.09f),
       glm::normalize(Vec3(0.3f, std::sqrt(0.16f), 0))},
      {{30, 0.2f, 0}, {0, 0, 1}, "Hull", 9.5f - hullMargin, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    engine::RaycastHit hit;
    ASSERT_TRUE(world->raycast(c.origin, c.direction, hit, 50)) << c.hit;
    EXPECT_EQ(hit.collider->object().name(), c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f) << c.hit;
    EXPECT_NEAR(glm::length(hit.normal - c.normal), 0.0f, 2e-3f)
        << c.hit << " " << hit.normal.x << "," << hit.normal.y << "," << hit.normal.z;
  }
  // A ray that starts inside a shape does not hit it, but what lies beyond.
  box("Beyond", {0, 0, 20}, {1, 1, 1});
  engine::RaycastHit hit;
  // From inside the box the ray goes on to Beyond; from inside the hull at x = 30 nothing lies
  // further along z, so the cast as a whole must miss.
  for (Vec3 inside : {Vec3(0, 0, 10), Vec3(30, 0, 10)}) {
    const bool hull = inside.x > 0;
    ASSERT_EQ(world->raycast(inside, {0, 0, 1}, hit), !hull);
    if (!hull) {
      EXPECT_EQ(hit.collider->object().name(), "Beyond");
    }
  }
}

TEST_F(QueriesTest, RayCastTiesGoToTheEarlierCollider) {
  engine::RigidBody& body = cube("Body", {3, 0, 0}, false);
  // Both cubes fill the same space, so both are hit at 2.5 and only the order of creation can
  // decide, even though one has a body and the other is static.
  box("Twin", {3, 0, 0}, {1, 1, 1});
  engine::RaycastHit hit;
  ASSERT_TRUE(world->raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->object().name(), "Body");
  EXPECT_EQ(hit.rigidbody(), &body);
}

TEST_F(QueriesTest, SphereOverlapListsCollidersInCreationOrder) {
  // Created far-to-near and across statics, triggers, body parts and layers.
  box("A", {0, 0, 2.5f}, {1, 1, 1});  // its face touches the sphere exactly
  engine::RigidBody& body = cube("B", {1, 0, 0}, false);
  // C has no body of its own and hangs under B. The query lists colliders, not bodies, so both
  // names must appear.
  engine::Object& part = e.activeScene().createObject("C", &body.transform());
  part.addComponent<engine::SphereCollider>();
  box("D", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
  box("E", {0, 0, -1}, {1, 1, 1}).object().setLayer(engine::Layers::kIgnoreRaycast);
  box("Far", {0, 0, 10}, {1, 1, 1});
  // After a step the order must still be that of creation, with bodies and statics mixed.
  steps(1);
  EXPECT_EQ(names(world->overlapSphere({0, 0, 0}, 2, engine::kAllLayers)),
            (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  // The default mask drops E, which is on the "Ignore Raycast" layer.
  EXPECT_EQ(names(world->overlapSphere({0, 0, 0}, 2)), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(names(world->overlapSphere({0, 0, 0}, 2, engine::kAllLayers, engine::QueryTriggers::Ignore)),
            (std::vector<std::string>{"A", "B", "C", "E"}));
  // A's face is at 2.5 - 0.5 = 2, so a radius of 1.9 no longer reaches it.
  EXPECT_EQ(names(world->overlapSphere({0, 0, 0}, 1.9f, engine::kAllLayers)),
            (std::vector<std::string>{"B", "C", "D", "E"}));
}

TEST_F(QueriesTest, BoxOverlapHonoursRotationAndTheResultLimit) {
  const engine::Quat turn = engine::math::angleAxis(45, {0, 1, 0});
  const Vec3 half(3, 0.25f, 0.25f);
  // Placed 2 m along the long axis of the turned box. Unturned, at (2, 0, 0), is 2 * sin 45 = 1.41
  // m off that axis, far more than 0.25 plus its radius of 0.1, so each of the two is found only
  // by its own query.
  auto& onAxis = make("OnAxis", turn * Vec3(2, 0, 0)).addComponent<engine::SphereCollider>();
  onAxis.setRadius(0.1f);
  make("Unturned", {2, 0, 0}).addComponent<engine::SphereCollider>().setRadius(0.1f);
  auto& slab = box("Slab", turn * Vec3(-2.5f, 0, 0), {0.2f, 0.2f, 0.2f});
  slab.transform().setRotation(engine::math::angleAxis(30, {1, 1, 0}));
  make("Centre", {0, 0, 0}).addComponent<engine::SphereCollider>().setRadius(0.1f);

  EXPECT_EQ(names(world->overlapBox({0, 0, 0}, half, turn)),
            (std::vector<std::string>{"OnAxis", "Slab", "Centre"}));
  EXPECT_EQ(names(world->overlapBox({0, 0, 0}, half)), (std::vector<std::string>{"Unturned", "Centre"}));
  // Three colliders overlap; a limit of 2 keeps the first two by creation.
  EXPECT_EQ(names(world->overlapBox({0, 0, 0}, half, turn, engine::kDefaultQueryLayers, 2)),
            (std::vector<std::string>{"OnAxis", "Slab"}));
  // A limit of 0 means no results, not unlimited ones.
  EXPECT_TRUE(world->overlapBox({0, 0, 0}, half, turn, engine::kDefaultQueryLayers, 0).empty());
}

TEST_F(QueriesTest, ClosestPointIsThePointItselfInsideAndOnTheSurfaceOutside) {
  engine::BoxCollider& turned = box("Turned", {0, 0, 0}, {2, 2, 2});
  turned.transform().setRotation(engine::math::angleAxis(90, {0, 1, 0}));
  auto& sphere = make("Sphere", {10, 0, 0}).addComponent<engine::SphereCollider>();
  // The largest axis of the scale sets the radius for all directions: from (10, 3, 0) the closest
  // point is at y = 1, although y itself is not scaled.
  sphere.transform().setLocalScale({2, 1, 1});  // radius 0.5 * 2
  auto& capsule = make("Capsule", {20, 0, 0}).addComponent<engine::CapsuleCollider>();
  capsule.setDirection(0);  // segment from x = 19.5 to 20.5, radius 0.5
  engine::Object& hullObject = make("Hull", {30, 0, 0});
  hullObject.transform().setLocalScale({2, 2, 2});
  auto& hull = hullObject.addComponent<engine::MeshCollider>();
  hull.setMesh(cubeMesh());
  hull.setConvex(true);
  engine::Object& floorObject = make("Floor", {40, 0, 0});
  // The collider is given no mesh of its own and takes the one of the MeshFilter beside it.
  floorObject.addComponent<engine::MeshFilter>().mesh = quadMesh();
  auto& floor = floorObject.addComponent<engine::MeshCollider>();

  struct Case {
    engine::Collider* collider;
    Vec3 point;
    Vec3 expected;
  };
  // A quarter turn leaves the box covering -1 to 1, so its results are easy to read. The hull's
  // half size is 0.5 * 2 = 1 and its rounding is not scaled: 31.01 straight on, and at the edge
  // 0.01 along the diagonal, which is 0.00707 on each axis. The floor answers from above and below
  // alike, and a point beside it gets its rim at x = 41.
  const Case cases[] = {
      {&turned, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}},
      {&turned, {3, 0.5f, 0}, {1, 0.5f, 0}},
      {&turned, {2, 2, 2}, {1, 1, 1}},
      {&sphere, {10.5f, 0.2f, 0}, {10.5f, 0.2f, 0}},
      {&sphere, {10, 3, 0}, {10, 1, 0}},
      {&capsule, {20.6f, 0.1f, 0}, {20.6f, 0.1f, 0}},
      {&capsule, {20.2f, 2, 0}, {20.2f, 0.5f, 0}},
      {&capsule, {23, 0, 0}, {21, 0, 0}},
      {&hull, {30.5f, 0.2f, -0.3f}, {30.5f, 0.2f, -0.3f}},
      {&hull, {33, 0, 0}, {31.01f, 0, 0}},  // hulls are rounded by 1 cm
      {&hull, {32, 2, 0}, {31.00707f, 1.00707f, 0}},
      {&floor, {40.5f, 3, 0.2f}, {40.5f, 0, 0.2f}},
      {&floor, {40.5f, -1, 0.2f}, {40.5f, 0, 0.2f}},
      {&floor, {43, 0, 0}, {41, 0, 0}},
  };
  for (const Case& c : cases) {
    const Vec3 q = c.collider->closestPoint(c.point);
    EXPECT_NEAR(glm::length(q - c.expected), 0.0f, 2e-3f)
        << c.collider->object().name() << " from " << c.point.x << "," << c.point.y << "," << c.point.z
        << " gave " << q.x << "," << q.y << "," << q.z;
    // The world's version must agree with the collider's own.
    EXPECT_NEAR(glm::length(world->closestPoint(c.point, *c.collider) - q), 0.0f, 1e-6f);
  }
}

TEST_F(QueriesTest, QueriesSeeTransformsMovedByCodeAtOnce) {
  engine::BoxCollider& wall = box("Wall", {5, 0, 0}, {1, 1, 1});
  engine::RaycastHit hit;
  ASSERT_TRUE(world->raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  wall.transform().setPosition({3, 0, 0});
  ASSERT_TRUE(world->raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  // Growing from 1 to 3 along x moves the near face from 2.5 to 3 - 1.5 = 1.5.
  wall.setSize({3, 1, 1});
  ASSERT_TRUE(world->raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
  wall.object().setActive(false);
  EXPECT_FALSE(world->raycast({0, 0, 0}, {1, 0, 0}, hit));
}

// Only placements that changed are looked at: a move of a parent with no collider of its
// own, of a grandparent, and a re-parenting must all reach the wall.
TEST_F(QueriesTest, QueriesSeeCollidersMovedByTheirParents) {
  engine::Object& root = make("Root", {0, 0, 0});
  engine::Object& mid = make("Mid", {0, 0, 0});
  mid.transform().setParent(&root.transform(), false);
  engine::BoxCollider& wall = box("Wall", {5, 0, 0}, {1, 1, 1});
  wall.transform().setParent(&mid.transform(), true);
  engine::RaycastHit hit;
  // A miss gives -1, which cannot be mistaken for one of the expected distances.
  auto distance = [&] { return world->raycast({0, 0, 0}, {1, 0, 0}, hit) ? hit.distance : -1.0f; };
  EXPECT_NEAR(distance(), 4.5f, 1e-3f);
  // The wall's centre goes from 5 to 4, so its face is at 3.5.
  mid.transform().setLocalPosition({-1, 0, 0});
  EXPECT_NEAR(distance(), 3.5f, 1e-3f);
  steps(1);
  // Moved after a step, so a change made once earlier ones have been taken in must be noticed too:
  // -2 - 1 + 5 = 2, with the face at 1.5.
  root.transform().setPosition({-2, 0, 0});
  EXPECT_NEAR(distance(), 1.5f, 1e-3f);
  engine::Object& other = make("Other", {1, 0, 0});
  wall.transform().setParent(&other.transform(), false);  // local (5, 0, 0) under (1, 0, 0)
  EXPECT_NEAR(distance(), 5.5f, 1e-3f);
  // The old parents no longer carry it; the new one does.
  root.transform().setPosition({-10, 0, 0});
  EXPECT_NEAR(distance(), 5.5f, 1e-3f);
  // Without the offset of 1 the wall's centre is at 5 again. The move is followed by a step here,
  // so this path must bring the wall along as well.
  other.transform().setPosition({0, 0, 0});
  steps(1);
  EXPECT_NEAR(distance(), 4.5f, 1e-3f);
}

TEST_F(QueriesTest, AMeshColliderFollowsItsMeshAtTheNextStep) {
  engine::Object& o = make("Floor", {0, 0, 0});
  auto mesh = quadMesh();
  o.addComponent<engine::MeshFilter>().mesh = mesh;
  o.addComponent<engine::MeshCollider>();
  engine::RaycastHit hit;
  ASSERT_TRUE(world->raycast({0.5f, 3, 0.5f}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  // The points are edited in place and the mesh object stays the same, so markChanged has to
  // announce the new contents.
  for (Vec3& p : mesh->positions) p.y = 1;
  mesh->markChanged();
  steps(1);
  ASSERT_TRUE(world->raycast({0.5f, 3, 0.5f}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
  o.getComponent<engine::MeshFilter>()->mesh = nullptr;  // no mesh, no shape
  steps(1);
  EXPECT_FALSE(world->raycast({0.5f, 3, 0.5f}, {0, -1, 0}, hit));
}

TEST_F(QueriesTest, TriangleMeshesAreHitFromTheirFrontOnly) {
  engine::Object& floorObject = make("Floor", {0, 0, 0});
  // Stretches the quad to reach from -5 to 5 in x and z; the rays at (2, 2) would miss it
  // unscaled.
  floorObject.transform().setLocalScale({5, 1, 5});
  floorObject.addComponent<engine::MeshCollider>().setMesh(quadMesh());
  engine::RaycastHit hit;
  ASSERT_TRUE(world->raycast({2, 3, 2}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  // From below, the ray meets the backs of the triangles and passes through.
  EXPECT_FALSE(world->raycast({2, -3, 2}, {0, 1, 0}, hit));
  // The centre is 0.3 above the floor and the radius 0.35, so it just reaches.
  EXPECT_EQ(world->overlapSphere({4.5f, 0.3f, 0}, 0.35f).size(), 1u);
  // The floor ends at x = 5: a box from 5.1 to 6.9 stays clear of it, one from 4.9 to 7.1 touches
  // it.
  EXPECT_EQ(world->overlapBox({6, 0, 0}, {0.9f, 0.1f, 0.1f}).size(), 0u);
  EXPECT_EQ(world->overlapBox({6, 0, 0}, {1.1f, 0.1f, 0.1f}).size(), 1u);
}

}  // namespace
}  // namespace physics_test
