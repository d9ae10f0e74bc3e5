// Seeding and the placement components that need no physics.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "src/dressing/ItemAreaSpawner.h"
#include "src/dressing/RandomizeRotation.h"
#include "src/dressing/RandomizeScale.h"
#include "src/dressing/SetRandomSeed.h"
#include "src/dressing/SpawnPrefabGrid.h"

namespace game {
namespace {

using engine::Vec3;

// Two of the expected values have the top bit set beyond doubt, 0xe40c292c for one, so the hash
// has to be read as unsigned. The text seed test below casts it to a signed seed, which may then
// come out negative.
TEST(SetRandomSeedTest, HashIsFnv1a32) {
  struct Case {
    const char* text;
    std::uint32_t hash;
  };
  // Published FNV-1a test vectors.
  for (const Case& c : {Case{"", 0x811c9dc5u}, Case{"a", 0xe40c292cu}, Case{"foobar", 0xbf9cf968u}})
    EXPECT_EQ(SetRandomSeed::hash(c.text), c.hash) << '"' << c.text << '"';
}

// The seed a SetRandomSeed configured by `setup` writes back, and the first draw after it.
std::pair<std::int32_t, std::uint32_t> seedWith(void (*setup)(SetRandomSeed&)) {
  // The engine lives only inside this helper, so each call starts from a new scene. The generator
  // is reached through static calls and outlives it, which is why the draw can be handed back and
  // compared between calls.
  engine::Engine e;
  engine::ObjectBatch batch(e);  // fields are set before the object wakes, as a scene load does
  auto& s = e.activeScene().createObject("Seed").addComponent<SetRandomSeed>();
  setup(s);
  batch.finish();
  // Braces evaluate from left to right, so the seed is read before the draw. No frame runs between
  // finish() and here: the component has to have done its seeding by the time the batch is
  // finished.
  return {s.seed, engine::Random::next()};
}

// Covers the three sources of a seed. With both flags set the drawn seed wins over the text, and
// it has to fall in 0 to 99998.
TEST(SetRandomSeedTest, SeedFromFieldTextOrDraw) {
  const auto fixed = seedWith([](SetRandomSeed& s) { s.seed = 1234; });
  EXPECT_EQ(fixed.first, 1234);
  // Equal first draws from two separate engines show that the generator itself was seeded, not
  // just that the field kept its 1234.
  EXPECT_EQ(seedWith([](SetRandomSeed& s) { s.seed = 1234; }).second, fixed.second);

  const auto text = seedWith([](SetRandomSeed& s) { s.useStringSeed = true; });
  EXPECT_EQ(text.first, static_cast<std::int32_t>(SetRandomSeed::hash("seed string")));

  // A single draw could land inside the range by luck, so the check is repeated over twenty
  // separate engines.
  for (int i = 0; i < 20; ++i) {
    const auto drawn = seedWith([](SetRandomSeed& s) {
      s.useStringSeed = true;
      s.randomizeSeed = true;
    });
    EXPECT_GE(drawn.first, 0);
    EXPECT_LT(drawn.first, 99999);
  }
}

// `original` is built from `e`, so the engine has to stay declared above it. The 45 degree turn
// gives the template a rotation that a copy can be seen to keep or lose.
struct PlacementFixture : ::testing::Test {
  engine::Engine e;
  engine::Object& original = e.activeScene().createObject("Crate");

  PlacementFixture() { original.transform().setEulerAngles({0, 45, 0}); }

  // A copy carries its template's name, so copies are found as objects called "Crate" other than
  // the template itself. The pointers are borrowed from the scene and hold only as long as those
  // objects exist.
  std::vector<engine::Object*> copies() {
    std::vector<engine::Object*> out;
    for (const auto& o : e.activeScene().objects())
      if (o->name() == "Crate" && o.get() != &original) out.push_back(o.get());
    return out;
  }
};

TEST_F(PlacementFixture, ItemAreaSpawnerSpreadsOnAFlatSquareKeepingTheTemplateRotation) {
  engine::Random::seed(3);
  engine::Object& spawner = e.activeScene().createObject("Spawner");
  // Away from the origin on all three axes, so copies placed around the world origin instead of
  // around the spawner would fail the checks below.
  spawner.transform().setPosition({100, 5, -50});
  spawner.addComponent<ItemAreaSpawner>().itemToSpread = engine::Prefab(&original);
  // The spawner does its work within this first frame; before it the scene holds only the
  // template.
  e.frame(1.0 / 60);
  const auto made = copies();
  // The test sets no count, so ten is what the component spawns by default.
  ASSERT_EQ(made.size(), 10u);
  for (engine::Object* c : made) {
    const Vec3 p = c->transform().position();
    // With the spawner at x 100 and z -50, copies may lie from 90 to 110 in x and from -60 to -40
    // in z. The height is compared exactly because the square is flat.
    EXPECT_LE(std::abs(p.x - 100), 10.0f);
    EXPECT_EQ(p.y, 5.0f);
    EXPECT_LE(std::abs(p.z + 50), 10.0f);
    EXPECT_NEAR(c->transform().eulerAngles().y, 45, 1e-3);
  }
}

TEST_F(PlacementFixture, GridWithoutCellsCreatesNothing) {
  // One empty axis is enough to make the whole grid empty, whichever axis it is, and a negative
  // size counts as empty too. Fields set from code do not pass through the scene loader, so its
  // range check cannot stop the -1 here.
  for (const auto& [x, z] : std::vector<std::pair<int, int>>{{0, 3}, {3, 0}, {-1, 2}}) {
    auto& g = e.activeScene().createObject("Grid").addComponent<SpawnPrefabGrid>();
    g.itemsToPickFrom = {engine::Prefab(&original)};
    g.gridX = x;
    g.gridZ = z;
  }
  e.frame(1.0 / 60);
  EXPECT_TRUE(copies().empty());
}

// Counts from content that would spawn for hours are refused where the file gives them.
TEST(SpawnPrefabGridTest, CountsPastTheBudgetAreContentErrors) {
  engine::Engine e;
  // The scene texts name these types: a type is known by name once registered.
  SpawnPrefabGrid::staticType();
  ItemAreaSpawner::staticType();
  // Each count sits past its limit: the largest 32-bit value on one axis, then 257 against 256 and
  // 100001 against 100000, one too many each. The message has to name the exact field, so an
  // author can find it in the file.
  const struct {
    const char* component;
    const char* expected;
  } cases[] = {
      {R"({ "type": "SpawnPrefabGrid", "gridX": 2147483647, "gridZ": 1 })",
       "s.json: /objects/0/components/0/gridX: expected 0 to 256"},
      {R"({ "type": "SpawnPrefabGrid", "gridX": 1, "gridZ": 257 })",
       "s.json: /objects/0/components/0/gridZ: expected 0 to 256"},
      {R"({ "type": "ItemAreaSpawner", "numItemsToSpawn": 100001 })",
       "s.json: /objects/0/components/0/numItemsToSpawn: expected 0 to 100000"},
  };
  for (const auto& c : cases) {
    std::string error;
    // The component is wrapped as the first one of the first object, which is where
    // /objects/0/components/0 in the expected messages comes from.
    const std::string text = std::string(R"({ "format": "oreisles-scene/1", "objects": [{ "components": [)") +
                             c.component + "] }] }";
    EXPECT_EQ(engine::content::loadSceneText(e, text, "s.json", "s.json", -1, error), nullptr);
    EXPECT_EQ(error, c.expected);
  }
}

// A grid whose item is the grid itself: every copy spawns copies. The scene's object
// budget stops it with one error the run ends on, instead of growing until memory is gone.
TEST(SpawnPrefabGridTest, AGridThatSpawnsItselfStopsAtTheObjectBudget) {
  engine::Engine e;
  auto& self = e.activeScene().createObject("Self").addComponent<SpawnPrefabGrid>();
  // The prefab is the grid's own object, so whatever it creates carries a grid as well.
  self.itemsToPickFrom = {engine::Prefab(&self.object())};
  // 20 by 20 is 400 copies for each grid. Two generations make 400 and then 160000, which still
  // fits in 200000; the next one cannot.
  self.gridX = self.gridZ = 20;
  // Stops at the first reported failure. The cap of ten frames ends the test even if no failure is
  // ever reported.
  for (int frame = 0; frame < 10 && e.sceneLoadFailure().empty(); ++frame) e.frame(1.0 / 60);
  EXPECT_NE(e.sceneLoadFailure().find("Self: a copy would pass the budget of 200000 objects in a scene"),
            std::string::npos)
      << e.sceneLoadFailure();
  // The margin of 400 is the size of one full grid.
  EXPECT_LE(e.activeScene().objects().size(), 200000u + 400u);
}

TEST_F(PlacementFixture, RandomizeRotationWithoutRangeKeepsTheRotation) {
  auto& r = e.activeScene().createObject("Rock").addComponent<RandomizeRotation>();
  // Angles on three axes, one of them just short of a full turn. The comparison is made on
  // quaternions because the same rotation can read back as different Euler angles, such as 359 and
  // -1.
  r.transform().setEulerAngles({12, 250, 359});
  const engine::Quat before = r.transform().rotation();
  e.frame(1.0 / 60);
  EXPECT_LT(engine::math::angle(before, r.transform().rotation()), 1e-2f);
}

TEST_F(PlacementFixture, RandomizeScaleUniformOrPerAxisTimesTheMultiplier) {
  engine::Random::seed(11);
  // Two groups side by side: one scales all axes together with a multiplier of 2, the other keeps
  // the component's defaults.
  std::vector<RandomizeScale*> uniform, perAxis;
  for (int i = 0; i < 20; ++i) {
    auto& u = e.activeScene().createObject("U").addComponent<RandomizeScale>();
    u.scaleUniformly = true;
    u.globalScaleMultiplier = 2;
    uniform.push_back(&u);
    perAxis.push_back(&e.activeScene().createObject("P").addComponent<RandomizeScale>());
  }
  e.frame(1.0 / 60);
  for (RandomizeScale* u : uniform) {
    const Vec3 s = u->transform().localScale();
    // Exact equality is intended: a uniform scale is one number used on all three axes.
    EXPECT_EQ(s.x, s.y);
    EXPECT_EQ(s.y, s.z);
    // Taking out the multiplier of 2, the limits 0.2 and 2.0 stand for a drawn scale of 0.1 to 1.
    EXPECT_GE(s.x, 0.2f);
    EXPECT_LE(s.x, 2.0f);
  }
  // Separate draws for two axes may happen to agree on one object, so a single object out of
  // twenty with x unlike y is enough.
  bool differs = false;
  for (RandomizeScale* p : perAxis) {
    const Vec3 s = p->transform().localScale();
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(s[k], 0.1f);
      EXPECT_LE(s[k], 3.0f);
    }
    differs = differs || s.x != s.y;
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace game
