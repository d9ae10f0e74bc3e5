#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DiskCache.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavTypes.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "support/EngineHarness.h"

namespace {

using engine::Vec3;

// A 20 m x 20 m floor (top at y = 0) with a wall across its middle from x = -5 to 5.
void buildLevel(engine::Scene& scene, bool wall = true) {
  // This has to be set before the scene becomes active, because activation is what triggers the
  // bake.
  scene.settings.navigation.bake = true;
  auto addBox = [&](const char* name, Vec3 position, Vec3 size) {
    engine::Object& o = scene.createObject(name);
    o.transform().setPosition(position);
    o.addComponent<engine::BoxCollider>().setSize(size);
  };
  addBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
  // The wall fills z from -0.5 to 0.5 and y from 0 to 2. The path and walking tests rely on these
  // numbers.
  if (wall) addBox("Wall", {0, 1, 0}, {10, 2, 1});
}

class NavigationTest : public ::testing::Test {
 protected:
  NavigationTest() {
    engine::registerPhysicsTypes();
    engine::registerNavTypes();
    engine::installPhysics(e);
    engine::installNavigation(e);
    // The service belongs to the engine and this is only a borrowed pointer. It can be fetched
    // only once installNavigation has added the service.
    nav = e.service<engine::NavigationService>();
  }

  /// Makes the scene active (which bakes it) and returns it.
  engine::Scene& load(bool wall = true) {
    auto scene = std::make_unique<engine::Scene>(e, "Level", -1, "scenes/level.json");
    buildLevel(*scene, wall);
    engine::Scene& ref = *scene;
    e.setActiveScene(std::move(scene));
    return ref;
  }

  engine::NavMeshAgent& agent(const char* name, Vec3 at) {
    engine::Object& o = e.activeScene().createObject(name);
    // The object is placed before the agent component is added, so the agent starts out at that
    // position.
    o.transform().setPosition(at);
    return o.addComponent<engine::NavMeshAgent>();
  }

  void run(float seconds) {
    // The number of frames is cut to a whole number: 0.5 s is 30 frames and 0.05 s is 3.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) e.frame(1.0 / 60);
  }

  testing_support::EngineHarness e;
  engine::NavigationService* nav = nullptr;
};

TEST_F(NavigationTest, PathGoesAroundTheWall) {
  load();
  ASSERT_TRUE(nav->navMesh());
  std::vector<Vec3> corners;
  ASSERT_TRUE(nav->navMesh()->findPath({0, 0, -5}, {0, 0, 5}, corners));
  // The wall blocks the straight line, so there has to be at least one turn between start and end.
  ASSERT_GE(corners.size(), 3u);
  EXPECT_NEAR(glm::length(corners.front() - Vec3(0, 0, -5)), 0.0f, 0.2f);
  EXPECT_NEAR(glm::length(corners.back() - Vec3(0, 0, 5)), 0.0f, 0.2f);
  // The turns lie past a wall end, an agent radius (give or take a voxel) clear of the wall.
  for (size_t i = 1; i + 1 < corners.size(); ++i) {
    const Vec3 c = corners[i];
    // Clamping to the wall's footprint gives the point of the wall nearest to the corner, so the
    // distance to it is the real clearance, even diagonally off a wall end.
    const Vec3 onWall(std::clamp(c.x, -5.0f, 5.0f), 0, std::clamp(c.z, -0.5f, 0.5f));
    EXPECT_GT(std::abs(c.x), 5.0f);
    EXPECT_GT(glm::length(Vec3(c.x, 0, c.z) - onWall), 0.45f);
  }
  Vec3 onMesh;
  EXPECT_TRUE(nav->navMesh()->samplePosition({3, 1, 3}, 2, onMesh));
  EXPECT_NEAR(onMesh.y, 0.0f, 0.2f);
  // The point is inside the wall. The nearest walkable floor is about 1 m away, half the wall's
  // thickness plus the agent radius, which is out of reach at 0.4 m.
  EXPECT_FALSE(nav->navMesh()->samplePosition({0, 1, 0}, 0.4f, onMesh));  // on the wall: kept clear
}

TEST_F(NavigationTest, AgentWalksAroundTheWallToAPointBehindIt) {
  load();
  engine::NavMeshAgent& a = agent("Walker", {0, 0, -5});
  ASSERT_TRUE(a.isOnNavMesh());
  ASSERT_TRUE(a.setDestination({0, 0, 5}));
  EXPECT_TRUE(a.hasPath());
  Vec3 last = a.transform().position();
  float walked = 0;
  float facing = 0;
  for (int i = 0; i < 8 * 60; ++i) {
    e.frame(1.0 / 60);
    const Vec3 p = a.transform().position();
    // Summing the steps gives the length really walked, which shows detours that the end position
    // alone would hide.
    walked += glm::length(p - last);
    last = p;
    // While the agent is level with the wall it has to be beyond one of its ends. The check runs
    // on each frame, so a brief cut through the wall is caught too.
    if (std::abs(p.z) < 0.6f) {
      EXPECT_GT(std::abs(p.x), 5.0f) << "went through the wall at " << p.x;
    }
    // Facing is sampled after one second, while the agent is under way. At rest the velocity could
    // be zero, and normalising it would give no direction.
    if (i == 60) facing = glm::dot(a.transform().forward(), glm::normalize(a.velocity()));
  }
  EXPECT_NEAR(glm::length(a.transform().position() - Vec3(0, 0, 5)), 0.0f, 0.1f);
  EXPECT_GT(walked, 14.0f);  // at least to a wall end and back: 2 * sqrt(5^2 + 5^2)
  EXPECT_LT(walked, 18.0f);
  EXPECT_LT(a.remainingDistance(), 0.06f);
  // Arriving does not drop the path, so hasPath() cannot be used to tell that an agent is still
  // walking.
  EXPECT_TRUE(a.hasPath());
  EXPECT_GT(facing, 0.95f);  // turned toward where it walks
}

TEST_F(NavigationTest, AgentsAvoidEachOther) {
  load(false);
  engine::NavMeshAgent& left = agent("Left", {-4, 0, 0});
  engine::NavMeshAgent& right = agent("Right", {4, 0, 0});
  // The two swap places along the same line. Without avoidance they would meet head on and the
  // distance would fall to about zero.
  left.setDestination({4, 0, 0});
  right.setDestination({-4, 0, 0});
  float closest = 100;
  for (int i = 0; i < 6 * 60; ++i) {
    e.frame(1.0 / 60);
    closest = std::min(closest, glm::length(left.transform().position() - right.transform().position()));
  }
  EXPECT_GT(closest, 0.8f);  // two radii of 0.5, give or take the steering
  EXPECT_NEAR(glm::length(left.transform().position() - Vec3(4, 0, 0)), 0.0f, 0.15f);
  EXPECT_NEAR(glm::length(right.transform().position() - Vec3(-4, 0, 0)), 0.0f, 0.15f);
}

TEST_F(NavigationTest, TurningRateAndStoppingDistanceAreHonoured) {
  load(false);
  engine::NavMeshAgent& turner = agent("Turner", {-5, 0, -5});
  turner.angularSpeed = 90;
  turner.setDestination({-5, 0, -9});  // straight behind it: a half turn takes 2 s
  const engine::Quat start = turner.transform().rotation();
  run(0.5f);
  // At 90 degrees a second, half a second allows 45 degrees, plus a little slack. The lower bound
  // below makes sure that it really turns.
  EXPECT_LE(engine::math::angle(start, turner.transform().rotation()), 45.5f);
  EXPECT_GT(engine::math::angle(start, turner.transform().rotation()), 30.0f);

  engine::NavMeshAgent& fixed = agent("Fixed", {5, 0, -5});
  fixed.updateRotation = false;
  fixed.stoppingDistance = 2;
  fixed.setDestination({5, 0, 5});
  run(5);
  // The comparison is exact: with updateRotation off the agent may not touch the rotation at all,
  // although it walks.
  EXPECT_EQ(fixed.transform().rotation(), engine::Quat(1, 0, 0, 0));
  // It stops 2 m short of its destination at z = 5, so near z = 3.
  EXPECT_NEAR(fixed.transform().position().z, 3.0f, 0.3f);
}

TEST_F(NavigationTest, AgentMovedByCodeWalksOnFromThere) {
  load(false);
  engine::NavMeshAgent& a = agent("Walker", {-5, 0, 0});
  a.setDestination({5, 0, 0});
  run(0.5f);
  a.transform().setPosition({0, 0, 5});
  // Three frames at no more than 3.5 m/s cover at most 0.175 m, so the agent has to be within 0.2
  // m of where it was put. Had it been pulled back to its old path, z would be near 0.
  run(0.05f);
  EXPECT_NEAR(a.transform().position().z, 5.0f, 0.2f);
  run(5);
  EXPECT_NEAR(glm::length(a.transform().position() - Vec3(5, 0, 0)), 0.0f, 0.1f);
}

TEST_F(NavigationTest, TurningTheObjectByCodeIsNotAMove) {
  load(false);
  engine::NavMeshAgent& a = agent("Turned", {-5, 0, -5});
  a.updateRotation = false;
  a.setDestination({-5, 0, 5});
  // A component that faces the agent's way itself, and keeps asking for the same place.
  for (int i = 0; i < 60; ++i) {
    a.transform().setRotation(engine::math::angleAxis(static_cast<float>(i), {0, 1, 0}));
    a.setDestination({-5, 0, 5});
    e.frame(1.0 / 60);
  }
  // One second at up to 3.5 m/s after speeding up at 8 m/s^2: well past 2 m.
  EXPECT_GT(a.transform().position().z, -3.0f);
}

TEST_F(NavigationTest, WithoutAMeshAgentsStayPut) {
  // This test does not call load(), so it runs in the engine's initial scene, which has no mesh.
  e.activeScene().settings.navigation.bake = false;
  engine::NavMeshAgent& a = agent("Lost", {1, 0, 1});
  EXPECT_FALSE(a.isOnNavMesh());
  EXPECT_FALSE(a.setDestination({5, 0, 5}));
  EXPECT_FALSE(a.hasPath());
  run(1);
  EXPECT_EQ(a.transform().position(), Vec3(1, 0, 1));
}

TEST_F(NavigationTest, OnlyTheNavigationLayersAreBaked) {
  auto scene = std::make_unique<engine::Scene>(e, "Level", -1, "scenes/level.json");
  buildLevel(*scene);
  for (const auto& o : scene->objects()) o->setLayer(9);
  engine::Scene& ref = *scene;
  e.setActiveScene(std::move(scene));
  EXPECT_FALSE(nav->navMesh());
  ref.settings.navigation.layers = engine::LayerMask::of({9});
  nav->setNavMesh(nav->bake(ref));
  EXPECT_TRUE(nav->navMesh());
}

// A guard standing in a baked scene: its own collider (and a child's) must not cut the
// walkable floor around it, or the crowd pushes it out of that hole at start.
TEST_F(NavigationTest, AnAgentsOwnCollidersAreNoNavigationGeometry) {
  auto scene = std::make_unique<engine::Scene>(e, "Level", -1, "scenes/level.json");
  buildLevel(*scene, false);
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
  engine::NavigationService::gatherGeometry(*scene, scene->settings.navigation.layers, vertices, indices);
  const size_t floorOnly = indices.size();
  engine::Object& guard = scene->createObject("Guard");
  guard.transform().setPosition({3, 0.9f, 3});
  guard.addComponent<engine::BoxCollider>().setSize({0.8f, 1.8f, 0.8f});
  engine::Object& visor = scene->createObject("Visor", &guard.transform());
  visor.addComponent<engine::BoxCollider>().setSize({0.5f, 0.2f, 0.2f});
  guard.addComponent<engine::NavMeshAgent>();
  vertices.clear();
  indices.clear();
  engine::NavigationService::gatherGeometry(*scene, scene->settings.navigation.layers, vertices, indices);
  EXPECT_EQ(indices.size(), floorOnly);

  e.setActiveScene(std::move(scene));
  ASSERT_TRUE(nav->navMesh());
  run(0.5f);
  const Vec3 p = guard.transform().position();
  EXPECT_NEAR(p.x, 3, 0.05f);
  EXPECT_NEAR(p.z, 3, 0.05f) << "the guard stays where it was placed";
}

TEST_F(NavigationTest, ReloadingASceneKeepsItsMeshWithoutBakingAgain) {
  bool wall = true;
  e.setSceneLoader([&](engine::Runtime& owner, const std::string& path, int index, std::string&) {
    auto scene = std::make_unique<engine::Scene>(owner, "Level", index, path);
    buildLevel(*scene, wall);
    engine::Object& o = scene->createObject("Walker");
    o.transform().setPosition({0, 0, -5});
    o.addComponent<engine::NavMeshAgent>();
    return scene;
  });
  std::string error;
  ASSERT_TRUE(e.loadSceneNow("scenes/level.json", -1, error)) << error;
  ASSERT_EQ(nav->bakeCount(), 1);
  const engine::NavMesh* first = nav->navMesh().get();
  ASSERT_TRUE(first);

  e.reloadActiveScene();
  e.frame(1.0 / 60);
  EXPECT_EQ(nav->bakeCount(), 1);
  EXPECT_EQ(nav->navMesh().get(), first);
  auto* walker = e.find("Walker")->getComponent<engine::NavMeshAgent>();
  EXPECT_TRUE(walker->setDestination({0, 0, 5}));

  wall = false;  // other content under the same path: a new bake
  e.reloadActiveScene();
  e.frame(1.0 / 60);
  EXPECT_EQ(nav->bakeCount(), 2);
  EXPECT_NE(nav->navMesh().get(), first);
}

// Saved navigation data changed in ways a checksum can be made to match: each is refused
// by the checks Detour itself lacks, and none is handed to Detour to walk off the end.
TEST_F(NavigationTest, DamagedSavedDataIsRefusedBeforeDetourReadsIt) {
  load();
  const std::string good = engine::NavMeshBuilder::save(*nav->navMesh());
  std::string error;
  ASSERT_TRUE(engine::NavMeshBuilder::load(good, error)) << error;
  // The layout save() writes: 28 bytes of its own, then Detour's tile: a 100-byte header
  // (polyCount at 24, vertCount at 28), the vertices, then the polygons (32 bytes each:
  // first link, six vertex indices, six neighbours, ...).
  constexpr size_t kTile = 28;
  auto field = [&](size_t offset) {
    std::int32_t v;
    std::memcpy(&v, good.data() + kTile + offset, 4);
    return v;
  };
  const size_t polys = kTile + 100 + static_cast<size_t>(field(28)) * 12;
  auto with = [&](size_t offset, std::uint32_t value, size_t bytes) {
    std::string b = good;
    std::memcpy(b.data() + offset, &value, bytes);
    return b;
  };
  const struct {
    const char* name;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"cut short", good.substr(0, good.size() - 16), "saved navigation data of the wrong size"},
      {"only our header", good.substr(0, kTile + 40), "saved navigation data too short"},
      {"another magic", with(kTile, 0x12345678, 4), "not navigation data of this version"},
      {"more polygons than bytes", with(kTile + 24, 1u << 20, 4), "saved navigation data of the wrong size"},
      {"a negative count", with(kTile + 40, 0xffffffffu, 4), "saved navigation data with a negative count"},
      {"a vertex index past the vertices", with(polys + 4, 0xfffe, 2),
       "saved navigation data with an index out of range"},
      {"a neighbour past the polygons", with(polys + 16, 0x7ffe, 2),
       "saved navigation data with an index out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    error.clear();
    EXPECT_FALSE(engine::NavMeshBuilder::load(c.bytes, error));
    EXPECT_EQ(error, c.error);
  }
}

// A later run finds the bake in the disk cache and gets the same mesh; a damaged entry is
// baked again and written anew.
TEST_F(NavigationTest, ALaterRunTakesTheBakeFromTheDiskCache) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("oreisles-nav-cache-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  engine::DiskCache::setFolder(folder);
  load();
  ASSERT_EQ(nav->bakeCount(), 1);
  std::vector<Vec3> baked;
  ASSERT_TRUE(nav->navMesh()->findPath({0, 0, -5}, {0, 0, 5}, baked));
  const int polygons = nav->navMesh()->polygonCount();
  std::vector<std::filesystem::path> entries;
  for (const auto& f : std::filesystem::directory_iterator(folder)) entries.push_back(f.path());
  ASSERT_EQ(entries.size(), 1u);

  auto laterRun = [&] {
    testing_support::EngineHarness later;
    engine::installPhysics(later);
    engine::installNavigation(later);
    auto* laterNav = later.service<engine::NavigationService>();
    auto scene = std::make_unique<engine::Scene>(later, "Level", -1, "scenes/level.json");
    buildLevel(*scene);
    later.setActiveScene(std::move(scene));
    std::vector<Vec3> path;
    EXPECT_TRUE(laterNav->navMesh() && laterNav->navMesh()->findPath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_EQ(path, baked);
    EXPECT_EQ(laterNav->navMesh()->polygonCount(), polygons);
    return laterNav->bakeCount();
  };
  EXPECT_EQ(laterRun(), 0);

  std::fstream damage(entries[0], std::ios::in | std::ios::out | std::ios::binary);
  damage.seekp(60);
  damage.put('\x7f');
  damage.close();
  EXPECT_EQ(laterRun(), 1);
  EXPECT_EQ(laterRun(), 0);
  engine::DiskCache::setFolder({});
  std::filesystem::remove_all(folder);
}

}  // namespace
