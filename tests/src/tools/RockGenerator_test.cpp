// The rock generator over the shipped rock mesh pack: its set-up as the editor adds it, the
// stored draws, and each update step as a function of those draws and the parameters.
#include "src/tools/RockGenerator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Editor.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MeshFilter.h"
#include "engine/core/Random.h"
#include "engine/gfx/GfxTypes.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "src/tools/RockBinary.h"

namespace {

using engine::Vec3;
using game::RockGenerator;

// Puts a generator on an object the way the editor does, over the shipped pack and from a fixed
// seed. The constructor's order matters: the content root and the seed must be in place before the
// component is added, because its set-up already loads meshes and takes random draws.
class Generator : public ::testing::Test {
 protected:
  Generator() {
    engine::gfx::registerGfxTypes();
    engine::registerPhysicsTypes();
    engine::installPhysics(e);
    e.setContentRoot(ORE_CONTENT_DIR);
    // Drops meshes a previous test may have left in the static store, so the pack is read from the
    // content root set above.
    game::RockBinary::Unload();
    engine::Random::seed(21);
    holder = &e.activeScene().createObject("Cluster");
    // Away from the origin, so that local and world positions differ and a mix-up of the two is
    // noticed.
    holder->transform().setPosition({2, 0.5f, -1});
    gen = &engine::addComponentInEditor<RockGenerator>(*holder);
  }
  ~Generator() override { game::RockBinary::Unload(); }
  // The child index under root is also the index into the generator's stored draws, distances and
  // scale flags.
  engine::Transform& rock(int i) { return *gen->root->child(i); }
  // Counts the rocks' own active flags, each adding 0 or 1.
  int shown() {
    int n = 0;
    for (int i = 0; i < RockGenerator::COUNT_MAX; ++i) n += rock(i).object().activeSelf();
    return n;
  }
  engine::Engine e;
  engine::Object* holder = nullptr;
  RockGenerator* gen = nullptr;
};

TEST_F(Generator, SetUpBuildsTheRootThePlaneAndOneHundredFiftyRocks) {
  ASSERT_TRUE(gen->prepared());
  EXPECT_EQ(gen->root->object().name(), "root");
  EXPECT_EQ(gen->root->parent(), &holder->transform());
  EXPECT_EQ(gen->root->localPosition(), Vec3(0));
  engine::Transform* plane = holder->transform().find("Plane");
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(gen->material, plane->object().getComponent<engine::gfx::MeshRenderer>()->sharedMaterial());
  EXPECT_EQ(rock(0).object().name(), "Rock-000");
  EXPECT_EQ(rock(149).object().name(), "Rock-149");
  for (int i = 0; i < RockGenerator::COUNT_MAX; ++i) {
    engine::Object& o = rock(i).object();
    const auto mesh = o.getComponent<engine::MeshFilter>()->mesh;
    ASSERT_NE(mesh, nullptr);
    const auto* collider = o.getComponent<engine::MeshCollider>();
    EXPECT_TRUE(collider->convex());
    // The filter and the collider must hold the very same mesh, not equal copies.
    EXPECT_EQ(collider->mesh(), mesh);
    EXPECT_EQ(o.getComponent<engine::gfx::MeshRenderer>()->sharedMaterial(), gen->material);
  }
  // Two conditions decide together: the index lies below density, and the scale pass found the
  // rock large enough.
  for (int i = 0; i < RockGenerator::COUNT_MAX; ++i)
    EXPECT_EQ(rock(i).object().activeSelf(), i < gen->density && gen->activeByScale[static_cast<size_t>(i)]);
  EXPECT_GT(shown(), 60);
}

TEST_F(Generator, DrawsComeInTheDefinedOrder) {
  // The number of meshes is the range of the first draw for each rock, so the replay below has to
  // use the same one.
  const int meshCount = static_cast<int>(game::RockBinary::PredefinedMeshes()->size());
  engine::Random::seed(5);
  gen->Randomize();
  engine::Random::seed(5);
  for (size_t i = 0; i < RockGenerator::COUNT_MAX; ++i) {
    // The result is dropped; the call only moves the generator past the mesh choice. Each rock
    // takes seven draws: mesh, distance, angle, scale and three for rotation. Adding or reordering
    // a draw changes each later rock for a given seed, which is why the checks stop at the first
    // mismatch.
    engine::Random::index(meshCount);
    ASSERT_EQ(gen->randomDs[i], engine::Random::value()) << i;
    ASSERT_EQ(gen->randomThetas[i], engine::Random::value());
    ASSERT_EQ(gen->randomScales[i], engine::Random::range(-1.0f, 1.0f));
    // Separate variables fix the order x, y, z. As arguments of one Vec3 constructor call the
    // draws could be evaluated in any order.
    const float x = engine::Random::value(), y = engine::Random::value(), z = engine::Random::value();
    ASSERT_EQ(gen->randomRotations[i], Vec3(x, y, z));
  }
}

TEST_F(Generator, DecentralizeSetsTheExponentClampedToItsEnds) {
  // The exponent falls linearly from 0.66 to 0.25 as decentralize goes from 0 to 1: at 0.5 it is
  // 0.66 - 0.5 * 0.41 = 0.455. The values -3 and 7 lie outside and must give the ends.
  const struct {
    float decentralize, exponent;
  } cases[] = {{0, 0.66f}, {1, 0.25f}, {-3, 0.66f}, {7, 0.25f}, {0.5f, 0.455f}};
  for (const auto& c : cases) {
    gen->decentralize = c.decentralize;
    gen->UpdatePositions();
    for (size_t i = 0; i < RockGenerator::COUNT_MAX; i += 7) {
      EXPECT_NEAR(gen->distances[i], std::pow(gen->randomDs[i], c.exponent), 1e-6f) << c.decentralize;
      const Vec3 p = rock(static_cast<int>(i)).localPosition();
      // The distance is a fraction of the radius, and the rocks lie flat in the root's own plane,
      // so y is exactly 0.
      EXPECT_NEAR(glm::length(p), gen->distances[i] * gen->radius, 1e-4f);
      EXPECT_EQ(p.y, 0);
    }
  }
}

TEST_F(Generator, DensityShowsTheFirstRocksOnly) {
  gen->density = 0;
  gen->UpdateDensities();
  EXPECT_EQ(shown(), 0);
  // At the full count the density condition holds for each rock, leaving the scale flag alone to
  // decide.
  gen->density = 150;
  gen->UpdateDensities();
  for (size_t i = 0; i < RockGenerator::COUNT_MAX; ++i)
    EXPECT_EQ(rock(static_cast<int>(i)).object().activeSelf(), gen->activeByScale[i]);
  // Rocks 0 to 36 may show; going down from 150 must hide the others again.
  gen->density = 37;
  gen->UpdateDensities();
  for (int i = 0; i < RockGenerator::COUNT_MAX; ++i)
    EXPECT_EQ(rock(i).object().activeSelf(), i < 37 && gen->activeByScale[static_cast<size_t>(i)]);
}

// A rock shows when its scale exceeds one hundredth of the largest scale, and that largest scale
// comes from the pass before, not the running one. The test runs two passes and checks each
// against the value that was current when it began.
TEST_F(Generator, VisibilityComparesWithTheLargestScaleOfThePreviousPass) {
  // Tiny rocks at the rim: a steep profile gives the outer ones almost no scale.
  gen->scaleByDistance = engine::Curve({{0, 0, 0, 0}, {0.6f, 0.001f, 0, 0}, {1, 1, 0, 0}});
  gen->scaleLocal = 2;
  gen->wideness = 0;
  // A fresh generator compares its first pass with the default largest scale 2.
  engine::Object& other = e.activeScene().createObject("Other");
  engine::Random::seed(21);
  auto& fresh = other.addComponent<RockGenerator>();
  // Plain addComponent leaves the generator unprepared, so the test makes the root itself and
  // calls Prepare below. The curve has to be set before the first scale pass.
  fresh.root = &e.activeScene().createObject("root", &other.transform()).transform();
  fresh.scaleByDistance = gen->scaleByDistance;
  fresh.Prepare();
  // Prepare alone runs no pass that replaces the default.
  EXPECT_EQ(fresh.largestScale(), 2);
  // Moving the rocks also rescales them, which makes this the first pass. Its limit is 2 * 0.01 =
  // 0.02.
  fresh.UpdatePositions();
  int hiddenFirst = 0;
  for (int i = 0; i < RockGenerator::COUNT_MAX; ++i) {
    const float s = fresh.root->child(i)->localScale().x;
    EXPECT_EQ(fresh.activeByScale[static_cast<size_t>(i)], s > 0.02f) << i;
    hiddenFirst += !(s > 0.02f);
  }
  // Read before UpdateScales, which compares with this value and then stores its own.
  const float largest = fresh.largestScale();
  ASSERT_LT(largest, 2);
  fresh.UpdateScales();
  int hiddenSecond = 0;
  for (int i = 0; i < RockGenerator::COUNT_MAX; ++i) {
    const float s = fresh.root->child(i)->localScale().x;
    EXPECT_EQ(fresh.activeByScale[static_cast<size_t>(i)], s > largest * 0.01f) << i;
    hiddenSecond += !(s > largest * 0.01f);
  }
  EXPECT_GT(hiddenFirst, 0);
  // The largest scale is now below 2, so the limit has dropped and the second pass can't hide more
  // rocks than the first.
  EXPECT_LE(hiddenSecond, hiddenFirst);
}

// The wave's centre runs from +radius at 0 to -radius at 1 and reaches a quarter of the radius to
// each side. With radius 5 that means x above 3.75 for wave 0 and below -3.75 for wave 1.
TEST_F(Generator, TheWaveEnlargesOuterRocksInABandAlongX) {
  // With both at zero a rock's scale outside the band is just the curve times scaleLocal, which
  // base below relies on.
  gen->wideness = 0;
  gen->asymmetry = 0;
  for (float wave : {0.0f, 1.0f}) {
    gen->wave = wave;
    gen->UpdateScales();
    const float waveX = wave == 0 ? gen->radius : -gen->radius, band = gen->radius * 0.25f;
    int boosted = 0;
    for (int i = 0; i < RockGenerator::COUNT_MAX; ++i) {
      const float r = gen->distanceRatio(i);
      // The curve is read from the rim inwards: a rock at the centre takes its value at 1, one at
      // the rim its value at 0.
      const float inner = gen->scaleByDistance.evaluate(1 - r);
      const float base = inner * gen->scaleLocal;
      const float s = rock(i).localScale().x;
      const float x = rock(i).localPosition().x;
      // Rocks within 0.3 of the radius stay at their base scale even when the band covers them.
      if (r <= 0.3f || std::fabs(x - waveX) >= band) {
        EXPECT_NEAR(s, base, 1e-5f) << "rock " << i << " outside the band";
      } else if (s > base + 1e-4f) {
        ++boosted;
      }
    }
    // Rocks in the band need not all grow, so it is enough that some do.
    EXPECT_GT(boosted, 0) << "wave " << wave;
  }
}

TEST_F(Generator, UpdateRadiusKeepsDirectionsAndFractions) {
  std::vector<Vec3> before;
  // Taken at the default radius of 5, before the change to 2. A rock at x = 4 must then move to 4
  // * 2 / 5 = 1.6.
  for (int i = 0; i < RockGenerator::COUNT_MAX; ++i) before.push_back(rock(i).localPosition());
  const std::vector<Vec3> scales = [&] {
    std::vector<Vec3> s;
    for (int i = 0; i < RockGenerator::COUNT_MAX; ++i) s.push_back(rock(i).localScale());
    return s;
  }();
  gen->radius = 2;
  gen->UpdateRadius();
  for (int i = 0; i < RockGenerator::COUNT_MAX; ++i) {
    const Vec3 p = rock(i).localPosition();
    EXPECT_NEAR(p.x, before[static_cast<size_t>(i)].x * 2 / 5, 1e-4f);
    EXPECT_NEAR(p.z, before[static_cast<size_t>(i)].z * 2 / 5, 1e-4f);
    // Exact equality, since a change of radius must leave the scales untouched.
    EXPECT_EQ(rock(i).localScale(), scales[static_cast<size_t>(i)]);
  }
}

TEST_F(Generator, WithoutRandomTiltEveryRockTurnsAlike) {
  holder->transform().setEulerAngles({0, 30, 0});
  gen->rotationRnd = 0;
  gen->rotation = 20;
  gen->rotationLocal = 90;
  gen->UpdateRotations();
  // The holder's 30 degrees about y and the rotation of 20 about z come first, then the turn of 90
  // about the rock's own up axis. Reading up() after the update is sound because a turn about that
  // axis leaves it where it was.
  const engine::Quat expected = engine::math::angleAxis(90, rock(0).up()) * engine::math::euler({0, 30, 20});
  for (int i = 0; i < RockGenerator::COUNT_MAX; ++i) {
    const engine::Quat q = rock(i).rotation();
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // ignored.
    EXPECT_NEAR(std::fabs(glm::dot(q, expected)), 1, 1e-5f) << i;
  }
  // With random tilt, only rocks beyond half the radius turn differently.
  gen->rotationRnd = 1;
  gen->UpdateRotations();
  for (int i = 0; i < RockGenerator::COUNT_MAX; ++i) {
    if (gen->distanceRatio(i) <= 0.5f) {
      EXPECT_NEAR(std::fabs(glm::dot(rock(i).rotation(), expected)), 1, 1e-5f) << i;
    }
  }
}

TEST_F(Generator, BakeMakesABakedRockWhereTheClusterIsAndLeavesTheRocksAsTheyWere) {
  std::vector<Vec3> scales;
  // Saved before the bake, to show afterwards that it left the rocks at their scales.
  for (int i = 0; i < RockGenerator::COUNT_MAX; ++i) scales.push_back(rock(i).localScale());
  std::optional<game::RockBaker::Result> result;
  gen->BakeWith("", [&](const game::RockBaker::Result& r) { result = r; });
  // The result comes through the callback while frames run, so the loop steps until it arrives,
  // for at most 30 frames or half a second of engine time.
  for (int i = 0; i < 30 && !result; ++i) e.frame(1.0 / 60);
  ASSERT_TRUE(result && result->ok) << (result ? result->error : "no result");
  engine::Object* baked = e.find("Baked-Rock");
  ASSERT_NE(baked, nullptr);
  EXPECT_EQ(baked->transform().position(), holder->transform().position());
  EXPECT_EQ(baked->getComponent<engine::MeshFilter>()->mesh, result->mesh);
  EXPECT_EQ(baked->getComponent<engine::gfx::MeshRenderer>()->sharedMaterial(), gen->material);
  EXPECT_GT(result->mesh->triangleCount(), 100u);
  // Nothing in the baked mesh may reach below its own base plane, apart from rounding.
  EXPECT_GE(result->mesh->bounds().min.y, -1e-4f);
  for (int i = 0; i < RockGenerator::COUNT_MAX; ++i)
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(rock(i).localScale()[k], scales[static_cast<size_t>(i)][k], 1e-5f);
}

// The component gets no root and no Prepare call. Each update step must then log one error naming
// its object and leave the arrays unsized.
TEST_F(Generator, UpdateStepsOnAnUnpreparedGeneratorChangeNothing) {
  engine::Object& bare = e.activeScene().createObject("Bare");
  auto& g = bare.addComponent<RockGenerator>();
  std::vector<std::string> errors;
  const int id = engine::log::addListener([&](engine::log::Level l, std::string_view t) {
    if (l == engine::log::Level::Error) errors.emplace_back(t);
  });
  g.UpdatePositions();
  g.UpdateRotations();
  // Removed before the first assertion, because a failing ASSERT returns at once and the listener
  // refers to a local vector.
  engine::log::removeListener(id);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("\"Bare\""), std::string::npos) << errors[0];
  EXPECT_TRUE(g.distances.empty());
}

}  // namespace
