// The rock baker's steps on small scenes: the buried faces, hidden rocks, the two phases and
// what a failed bake leaves behind, and the weld against a literal copy of its definition.
#include "src/tools/RockBaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/MeshFilter.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "src/tools/RockShapes.h"
#include "support/LiteralMeshCleanup.h"

namespace {

using engine::Color;
using engine::Mesh;
using engine::Vec3;
using game::RockBaker;

class Baker : public ::testing::Test {
 protected:
  Baker() {
    engine::registerPhysicsTypes();
    engine::installPhysics(e);
  }
  engine::Object& rockAt(engine::Transform& root, const Vec3& local, const std::shared_ptr<Mesh>& mesh,
                         const char* name = "rock") {
    engine::Object& o = e.activeScene().createObject(name, &root);
    o.transform().setLocalPosition(local);
    o.addComponent<engine::MeshFilter>().mesh = mesh;
    auto& c = o.addComponent<engine::MeshCollider>();
    c.setMesh(mesh);
    c.setConvex(true);
    return o;
  }
  std::shared_ptr<Mesh> rockMesh(int i = 0) {
    return game::GenerateRockMeshes(i + 1, 7)[static_cast<size_t>(i)].ToMesh();
  }
  /// Runs frames until the bake reports (phase 2 comes 100 ms of real time later).
  RockBaker::Result finish(std::optional<RockBaker::Result>& result) {
    for (int i = 0; i < 30 && !result; ++i) e.frame(1.0 / 60);
    EXPECT_TRUE(result.has_value());
    return result.value_or(RockBaker::Result{});
  }
  engine::Engine e;
};

// One triangle per case, in separated layout, with a unit box collider around the origin.
TEST_F(Baker, OnlyTrianglesWithAllCornersInsideAreBuried) {
  engine::Object& root = e.activeScene().createObject("root");
  root.transform().setPosition({10, 0, 0});
  engine::Object& box = e.activeScene().createObject("box", &root.transform());
  box.addComponent<engine::BoxCollider>().setSize(Vec3(2));
  Mesh m;
  auto tri = [&](Vec3 a, Vec3 b, Vec3 c) {
    for (const Vec3& p : {a, b, c}) {
      m.indices.push_back(static_cast<std::uint32_t>(m.positions.size()));
      m.positions.push_back(p);
      m.colors.push_back(Color(p.x, p.y, p.z, 1));
    }
  };
  tri({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0});  // three corners inside: buried
  tri({0, 0, 0}, {0.5f, 0, 0}, {0, 3, 0});     // two inside: stays
  tri({0, 0, 0}, {1, 1, 1}, {-1, 0, 1});       // inside and on the surface: buried
  tri({0, 0, 0}, {5, 0, 0}, {0, 5, 0});        // one inside: stays
  const auto cleaned = RockBaker::CleanInsidePolygons(root.transform(), m);
  EXPECT_EQ(cleaned->indices, (std::vector<std::uint32_t>{3, 4, 5, 9, 10, 11}));
  EXPECT_EQ(cleaned->positions.size(), m.positions.size());
  box.setActive(false);  // hidden colliders bury nothing
  EXPECT_EQ(RockBaker::CleanInsidePolygons(root.transform(), m)->indices.size(), m.indices.size());
}

TEST_F(Baker, BakesTheShownRocksAtTheRootAndRestoresTheirScales) {
  engine::Object& root = e.activeScene().createObject("root");
  root.transform().setPosition({4, 1, -2});
  engine::Object& a = rockAt(root.transform(), {0, 0, 0}, rockMesh(0));
  engine::Object& b = rockAt(root.transform(), {0.4f, 0.1f, 0}, rockMesh(1));
  engine::Object& hidden = rockAt(root.transform(), {3, 0, 0}, rockMesh(2));
  a.transform().setLocalScale({1.3f, 0.7f, 1.1f});
  b.transform().setLocalScale(Vec3(0.9f));
  hidden.transform().setLocalScale(Vec3(2));
  hidden.setActive(false);
  const Vec3 scaleA = a.transform().localScale(), scaleB = b.transform().localScale();
  engine::Object& baked = e.activeScene().createObject("Baked");
  auto& holder = baked.addComponent<engine::MeshFilter>();
  std::optional<RockBaker::Result> result;
  ASSERT_TRUE(RockBaker::Bake(root.transform(), holder, "", 0.1f, false,
                              [&](const RockBaker::Result& r) { result = r; }));
  EXPECT_NEAR(a.transform().localScale().x, scaleA.x * 0.99f, 1e-6);  // shrunk during the pause
  EXPECT_EQ(holder.mesh, nullptr);
  const RockBaker::Result r = finish(result);
  ASSERT_TRUE(r.ok) << r.error;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(a.transform().localScale()[k], scaleA[k], 1e-6);
    EXPECT_NEAR(b.transform().localScale()[k], scaleB[k], 1e-6);
  }
  EXPECT_EQ(hidden.transform().localScale(), Vec3(2));
  EXPECT_EQ(holder.mesh, r.mesh);
  EXPECT_EQ(r.mesh->name, "Baked");
  EXPECT_EQ(baked.transform().position(), Vec3(4, 1, -2));
  // Nothing of the hidden rock and nothing below the root's height; some faces were buried,
  // but with `optimize` off their vertices stay.
  const engine::Bounds bounds = r.mesh->bounds();
  EXPECT_LT(bounds.max.x, 1.5f);
  EXPECT_GE(bounds.min.y, -1e-5f);
  EXPECT_LT(r.mesh->indices.size(), r.mesh->positions.size());
  EXPECT_EQ(r.mesh->normals.size(), r.mesh->positions.size());
}

TEST_F(Baker, AFailedBakeRestoresTheSceneAndKeepsTheOldMesh) {
  engine::Object& root = e.activeScene().createObject("root");
  root.transform().setPosition({4, 1, -2});
  engine::Object& a = rockAt(root.transform(), {0, 0, 0}, rockMesh(0));
  a.transform().setLocalScale(Vec3(1.7f));
  engine::Object& baked = e.activeScene().createObject("Baked");
  baked.transform().setPosition({-8, 0, 3});
  auto& holder = baked.addComponent<engine::MeshFilter>();
  const auto old = std::make_shared<Mesh>();
  holder.mesh = old;
  const std::string bad = (std::filesystem::temp_directory_path() / "no-such-dir" / "rock.glb").string();
  struct Case {
    const char* what;
    std::function<void()> duringPause;
    std::string path;
    const char* cause;
  };
  const Case cases[] = {
      {"a path that cannot be written", [] {}, bad, "cannot be written"},
      {"the holder switched off during the pause", [&] { baked.setActive(false); }, "", "went away"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<RockBaker::Result> result;
    ASSERT_TRUE(RockBaker::Bake(root.transform(), holder, c.path, 0.1f, true,
                                [&](const RockBaker::Result& r) { result = r; }));
    c.duringPause();
    const RockBaker::Result r = finish(result);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.cause), std::string::npos) << r.error;
    EXPECT_EQ(holder.mesh, old);
    EXPECT_EQ(a.transform().localScale(), Vec3(1.7f));
    EXPECT_EQ(root.transform().position(), Vec3(4, 1, -2));
    EXPECT_EQ(baked.transform().position(), Vec3(-8, 0, 3));
    baked.setActive(true);
  }
  // Nothing to bake fails in phase 1, with the scene as it was.
  a.setActive(false);
  std::optional<RockBaker::Result> result;
  EXPECT_FALSE(RockBaker::Bake(root.transform(), holder, "", 0.1f, true,
                               [&](const RockBaker::Result& r) { result = r; }));
  ASSERT_TRUE(result && !result->ok);
  EXPECT_EQ(baked.transform().position(), Vec3(-8, 0, 3));
}

// ---- The weld, against the literal definition ---------------------------------------------

Mesh separated(const std::vector<Vec3>& corners) {
  Mesh m;
  for (const Vec3& p : corners) {
    m.indices.push_back(static_cast<std::uint32_t>(m.positions.size()));
    m.positions.push_back(p);
    m.colors.push_back(Color(static_cast<float>(m.positions.size()), 0, 0, 1));
  }
  return m;
}

void expectSameMesh(const Mesh& a, const Mesh& b) {
  ASSERT_EQ(a.positions.size(), b.positions.size());
  EXPECT_EQ(a.indices, b.indices);
  for (size_t i = 0; i < a.positions.size(); ++i) {
    ASSERT_EQ(std::memcmp(&a.positions[i], &b.positions[i], sizeof(Vec3)), 0) << i;  // NaN too
    ASSERT_EQ(a.colors[i], b.colors[i]) << i;
  }
}

TEST(Weld, MatchesTheLiteralDefinitionOnRandomAndAdversarialMeshes) {
  const float precision = 0.1f;
  struct Case {
    std::string what;
    Mesh mesh;
  };
  std::vector<Case> cases;
  engine::Random::seed(3);
  {
    std::vector<Vec3> c;
    for (int i = 0; i < 3000; ++i) c.push_back(engine::Random::insideUnitSphere() * 2.0f);
    cases.push_back({"random corners", separated(c)});
  }
  {
    // Corners on a coarse lattice with jitter: many welds, collapses and repeats.
    std::vector<Vec3> c;
    for (int i = 0; i < 6000; ++i) {
      const Vec3 q(static_cast<float>(engine::Random::range(0, 6)),
                   static_cast<float>(engine::Random::range(0, 6)),
                   static_cast<float>(engine::Random::range(0, 3)));
      c.push_back(q * 0.12f + engine::Random::insideUnitSphere() * 0.03f);
    }
    cases.push_back({"jittered lattice", separated(c)});
  }
  {
    // A chain whose links are just inside the precision: each corner is in range of the
    // one before but not of the one before that.
    std::vector<Vec3> c;
    for (int i = 0; i < 900; ++i) c.push_back({0.0999f * static_cast<float>(i), 0, 0});
    for (int i = 0; i < 900; ++i) c.push_back({0.0999f * static_cast<float>(899 - i), 0.05f, 0.0f});
    cases.push_back({"chain just inside the precision", separated(c)});
  }
  {
    // The first vertex in range wins even when a later one is nearer.
    cases.push_back({"first in range, not nearest",
                     separated({{0, 0, 0}, {0.15f, 0, 0}, {1, 1, 1}, {0.09f, 0, 0}, {2, 0, 0}, {0, 2, 0}})});
  }
  {
    std::vector<Vec3> c;
    for (int i = 0; i < 3000; ++i)
      c.push_back(i % 3 == 0 ? Vec3(1, 2, 3) : Vec3(static_cast<float>(i % 7), 0, 1));
    cases.push_back({"many exact duplicates", separated(c)});
  }
  {
    // Corners on cell borders of the grid (multiples of the precision) and far away.
    std::vector<Vec3> c;
    for (int i = 0; i < 1500; ++i) {
      const float k = static_cast<float>(engine::Random::range(-20, 20));
      c.push_back({k * precision, std::nextafter(k * precision, 1e9f), 1e6f + k * precision});
    }
    cases.push_back({"cell borders", separated(c)});
  }
  {
    // Jittered clusters too far apart for one box of grid cells, at negative and positive
    // coordinates: the cells are found through a table.
    std::vector<Vec3> c;
    const Vec3 centres[] = {{-5e4f, 3e4f, -7e4f}, {6e4f, -4e4f, 2e4f}, {0, 0, 0}};
    for (int i = 0; i < 4500; ++i) {
      const Vec3 q(static_cast<float>(engine::Random::range(-4, 4)),
                   static_cast<float>(engine::Random::range(-4, 4)),
                   static_cast<float>(engine::Random::range(-2, 2)));
      c.push_back(centres[i % 3] + q * 0.12f + engine::Random::insideUnitSphere() * 0.03f);
    }
    cases.push_back({"spread clusters", separated(c)});
  }
  {
    // Coordinates whose cells lie beyond 32 bits share clamped cells, near the clamp and far
    // beyond it, with signed zeros and tiny values among them.
    const float values[] = {1e30f,     -1e30f, 3e38f, -3e38f, 8.598e8f, 8.598e8f + 64,
                            -8.598e8f, 0.0f,   -0.0f, 1e-40f, 0.05f};
    std::vector<Vec3> c;
    for (int i = 0; i < 1500; ++i) {
      auto pick = [&] { return values[engine::Random::index(static_cast<int>(std::size(values)))]; };
      c.push_back({pick(), pick(), pick()});
    }
    cases.push_back({"huge coordinates", separated(c)});
  }
  {
    // Infinite and NaN corners never weld, not even to the same position, and take no part
    // in the welding of the others; the corners after the last whole triangle are ignored.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Vec3> c;
    for (int i = 0; i < 600; ++i) {
      const Vec3 q(static_cast<float>(engine::Random::range(0, 4)) * 0.05f, 0, 0);
      c.push_back(i % 4 == 1   ? Vec3(inf, q.x, 0)
                  : i % 4 == 3 ? Vec3(0, -inf, q.x)
                  : i % 8 == 2 ? Vec3(q.x, nan, 0)
                               : q);
    }
    Mesh m = separated(c);
    m.indices.push_back(0);
    cases.push_back({"infinite and NaN corners and a stray corner", m});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A negative precision welds as its magnitude does, the range being its square.
    for (const float p : {precision, -precision})
      expectSameMesh(*RockBaker::MeshCleanup(c.mesh, p), *testing_support::literalMeshCleanup(c.mesh, p));
  }
  const auto firstWins = RockBaker::MeshCleanup(cases[3].mesh, precision);
  EXPECT_EQ(firstWins->indices[3], 0u);  // (0.09, 0, 0) joins (0, 0, 0), not the nearer (0.15, 0, 0)
}

TEST(Weld, SeparateTrianglesGivesEveryEntryItsOwnVertex) {
  Mesh m;
  m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  m.colors = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), Color(1, 1, 1)};
  m.indices = {0, 1, 2, 2, 1, 3};
  const auto s = RockBaker::SeparateTriangles(m);
  EXPECT_EQ(s->indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(s->positions[3], Vec3(0, 1, 0));
  EXPECT_EQ(s->colors[5], Color(1, 1, 1));
}

}  // namespace
