// The scatter spawner: its three layouts, placement on the surface below, the masks, and
// how records and children are kept in agreement.
#include "src/tools/ScatterSpawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "support/EngineHarness.h"

namespace game {
namespace {

using engine::Vec2;
using engine::Vec3;

// Sets up flat ground with its top at y = 0, a spawner 10 above it and one template, all from a
// fixed seed. Tests change the spawner's settings, call Generate or UpdateData, and look at the
// records in positioningParams and the children bound to them.
struct Scatter : ::testing::Test {
  testing_support::EngineHarness e;
  engine::Object* rock = nullptr;
  ScatterSpawner* spawner = nullptr;

  Scatter() {
    engine::installPhysics(e);
    engine::Random::seed(7);
    // The box is 1 high and centred at -0.5, which puts its top face at y = 0.
    ground(Vec3(0, -0.5f, 0), Vec3(0), 0);
    // The template is a live object far away: copies of it carry a small collider, so a
    // copy that stood in the way of another's ray would be noticed.
    rock = &e.activeScene().createObject("Rock");
    rock->transform().setPosition({500, 500, 500});
    rock->addComponent<engine::BoxCollider>().setSize(Vec3(0.5f));
    engine::Object& s = e.activeScene().createObject("Spawner");
    s.transform().setPosition({0, 10, 0});
    spawner = &s.addComponent<ScatterSpawner>();
    spawner->prefabs = {engine::Prefab(rock)};
  }

  // Adds a box to stand on. The position is its centre, so the surface lies half the height above
  // it.
  engine::Object& ground(Vec3 at, Vec3 euler, int layer, Vec3 size = Vec3(40, 1, 40)) {
    engine::Object& g = e.activeScene().createObject("Ground");
    g.transform().setPosition(at);
    g.transform().setEulerAngles(euler);
    g.setLayer(layer);
    g.addComponent<engine::BoxCollider>().setSize(size);
    return g;
  }

  // The layout points alone, in record order. Their y is the spawner's z axis, not a height.
  std::vector<Vec2> points() const {
    std::vector<Vec2> out;
    for (const auto& p : spawner->positioningParams) out.push_back(p.point);
    return out;
  }
  // Destroyed children can stay in the list until a frame has run, so those already being
  // destroyed are not counted.
  int liveChildren() const {
    int n = 0;
    for (engine::Transform* c : spawner->transform().children()) n += c->object().isDestroying() ? 0 : 1;
    return n;
  }
};

// The size check returns from this helper before the loop could index past the shorter list.
void expectPoints(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-5f) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-5f) << i;
  }
}

TEST_F(Scatter, GridLayoutsGiveTheirCountsAndPositions) {
  const float t = 2.0f / 3;
  struct Case {
    ScatterMode mode;
    int density;
    Vec2 dimensions;
    float cell;
    std::vector<Vec2> want;
  };
  // The order of the points matters as well as their places: EqualSpread steps through z first,
  // FixedGrid through x first. Density 10 on a 2 by 2 area gives 3 by 3 points, 2/3 apart, and
  // drops the tenth; 8 on 4 by 1 gives one row of five, 0.8 apart. FixedGrid uses cell centres, so
  // cells of 0.5 on a width of 2 start at -1 + 0.25 = -0.75. Zero or negative sizes and a density
  // of 0 give no points.
  const std::vector<Case> cases = {
      {ScatterMode::EqualSpread,
       10,
       {2, 2},
       1,
       {{-t, -t}, {-t, 0}, {-t, t}, {0, -t}, {0, 0}, {0, t}, {t, -t}, {t, 0}, {t, t}}},
      {ScatterMode::EqualSpread, 8, {4, 1}, 1, {{-1.6f, 0}, {-0.8f, 0}, {0, 0}, {0.8f, 0}, {1.6f, 0}}},
      {ScatterMode::EqualSpread, 4, {20, 1}, 1, {}},  // more columns than points: no row
      {ScatterMode::EqualSpread, 4, {0, 2}, 1, {}},
      {ScatterMode::EqualSpread, 4, {2, 0}, 1, {}},
      {ScatterMode::FixedGrid, 3, {2, 2}, 1, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}}},
      {ScatterMode::FixedGrid, 2, {2, 2}, 0.5f, {{-0.75f, -0.75f}, {-0.25f, -0.75f}}},
      {ScatterMode::FixedGrid, 4, {0, 2}, 1, {}},
      {ScatterMode::FixedGrid, 4, {2, -1}, 1, {}},
      {ScatterMode::FixedGrid, 4, {2, 2}, 0, {}},
      {ScatterMode::FixedGrid, 0, {2, 2}, 1, {}},
      {ScatterMode::Random, 0, {2, 2}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " density " << c.density
                                    << " dims " << c.dimensions.x << "x" << c.dimensions.y << " cell "
                                    << c.cell);
    // One spawner serves all the cases, so each sets all four values; otherwise one case would
    // inherit from the last.
    spawner->scatterMode = c.mode;
    spawner->density = c.density;
    spawner->dimensions = c.dimensions;
    spawner->fixedGridScale = c.cell;
    spawner->GenerateRaycastPositionings();
    expectPoints(points(), c.want);
  }
}

TEST_F(Scatter, FixedGridSaysWhyItLaysOutNothing) {
  spawner->scatterMode = ScatterMode::FixedGrid;
  EXPECT_EQ(spawner->layoutProblem(), "");
  spawner->dimensions = {0, 2};
  EXPECT_NE(spawner->layoutProblem().find("dimensions"), std::string::npos);
  // Valid dimensions again, so the cell size is the one problem left to report.
  spawner->dimensions = {2, 2};
  spawner->fixedGridScale = -1;
  EXPECT_NE(spawner->layoutProblem().find("cell size"), std::string::npos);
}

TEST_F(Scatter, FixedGridRepeatsTheCellsWhenDensityExceedsThem) {
  spawner->scatterMode = ScatterMode::FixedGrid;
  spawner->density = 10;
  spawner->GenerateRaycastPositionings();
  // Floats work as exact keys here because the cell centres, plus and minus 0.5, are exact in
  // binary.
  std::map<std::pair<float, float>, int> uses;
  for (Vec2 p : points()) ++uses[{p.x, p.y}];
  ASSERT_EQ(points().size(), 10u);
  // Ten points over four cells go round twice and then two more: the first two cells get 3, the
  // others 2.
  EXPECT_EQ(uses[std::make_pair(-0.5f, -0.5f)], 3);
  EXPECT_EQ(uses[std::make_pair(0.5f, -0.5f)], 3);
  EXPECT_EQ(uses[std::make_pair(-0.5f, 0.5f)], 2);
  EXPECT_EQ(uses[std::make_pair(0.5f, 0.5f)], 2);
}

TEST_F(Scatter, RandomPointsStayInsideTheAreaScaledByTheSpawner) {
  // Half of the default area is 1 in each direction, so the scale makes the limits 2 along x and 3
  // along z.
  spawner->transform().setLocalScale({2, 1, 3});
  spawner->density = 5;
  spawner->GenerateRaycastPositionings();
  ASSERT_EQ(points().size(), 5u);
  for (Vec2 p : points()) {
    EXPECT_LE(std::abs(p.x), 2.0f);
    EXPECT_LE(std::abs(p.y), 3.0f);
  }
  // Five points might all fall near the middle by chance. With 400, some must land beyond half of
  // the x limit and two thirds of the z limit.
  spawner->density = 400;
  spawner->GenerateRaycastPositionings();
  float maxX = 0, maxY = 0;
  for (Vec2 p : points()) maxX = std::max(maxX, std::abs(p.x)), maxY = std::max(maxY, std::abs(p.y));
  EXPECT_GT(maxX, 1.0f);  // the scale widens the area, not just bounds it
  EXPECT_GT(maxY, 2.0f);
}

TEST_F(Scatter, InstancesStandOnTheSurfaceAndNeverOnEachOther) {
  // Eight points on the same cell: every copy lands on the ground, none on another copy.
  spawner->scatterMode = ScatterMode::FixedGrid;
  // One cell and density 8 put all the copies on the same spot, where a ray that hit an earlier
  // copy would raise the next one above the offset.
  spawner->dimensions = {1, 1};
  spawner->density = 8;
  spawner->offset = 0.25f;
  spawner->scaleVariation = {1, 1};
  spawner->Generate();
  ASSERT_EQ(spawner->positioningParams.size(), 8u);
  EXPECT_EQ(liveChildren(), 8);
  for (const auto& p : spawner->positioningParams) {
    engine::Object* o = p.gameObjectBinding.get();
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->activeSelf());
    // Ground at 0 plus the offset of 0.25. A copy standing on another would be higher.
    EXPECT_NEAR(o->transform().position().y, 0.25f, 1e-4f);
    EXPECT_EQ(o->transform().parent(), &spawner->transform());
    EXPECT_TRUE(o->editorLocked());
    // Turned about its up axis by the record's angle, and scaled by its scale.
    EXPECT_NEAR(o->transform().eulerAngles().y, engine::math::wrapDegrees(p.rotationAngle), 1e-2f);
    EXPECT_NEAR(o->transform().localScale().x, p.scale, 1e-5f);
  }
}

TEST_F(Scatter, NormalsOnAndOffOnASlope) {
  // A slope of 30 degrees under the spawner, above the flat ground.
  ground(Vec3(0, 2, 0), Vec3(0, 0, 30), 0, Vec3(6, 0.2f, 6));
  spawner->scatterMode = ScatterMode::EqualSpread;
  // One point in an equal spread lies at the middle of the area, straight below the spawner.
  spawner->density = 1;
  spawner->offset = 1;
  spawner->rotationVariation = {0, 0};
  for (bool follow : {false, true}) {
    SCOPED_TRACE(follow);
    spawner->followNormalsOrientation = follow;
    // Generate replaces the instances, so the object is fetched again on each pass.
    spawner->Generate();
    engine::Object* o = spawner->positioningParams.at(0).gameObjectBinding.get();
    ASSERT_TRUE(o && o->activeSelf());
    // The slope's normal: the world's up axis turned by the same 30 degrees as the box.
    const Vec3 slopeUp = engine::math::euler({0, 0, 30}) * Vec3(0, 1, 0);
    const Vec3 up = o->transform().up();
    if (follow) {
      EXPECT_NEAR(glm::dot(up, slopeUp), 1, 1e-4f);
    } else {
      EXPECT_NEAR(up.y, 1, 1e-5f);
    }
    // The hit point is on the slope's top face below the spawner; the lift follows `up`.
    const Vec3 hit = o->transform().position() - up * 1.0f;
    EXPECT_NEAR(hit.x, 0, 1e-4f);
    // The box is 0.2 thick, so its top face lies 0.1 from its centre, measured along the slope's
    // normal.
    EXPECT_NEAR(glm::dot(hit - Vec3(0, 2, 0), slopeUp), 0.1f, 1e-3f);
  }
}

TEST_F(Scatter, AvoidedLayersHideAndIgnoredLayersAreLookedThrough) {
  // A ledge on layer 8 between the spawner and the ground, with its top at 3 + 0.1 = 3.1.
  ground(Vec3(0, 3, 0), Vec3(0), 8, Vec3(2, 0.2f, 2));
  spawner->scatterMode = ScatterMode::EqualSpread;
  spawner->density = 1;
  spawner->Generate();
  engine::Object* o = spawner->positioningParams.at(0).gameObjectBinding.get();
  ASSERT_TRUE(o);
  EXPECT_NEAR(o->transform().position().y, 3.1f, 1e-4f);  // on the ledge

  // The ray still stops at the ledge, but a hit on an avoided layer turns the instance off. The
  // record keeps its object, so a later update can show it again.
  spawner->avoidMask = engine::LayerMask::of({8});
  spawner->UpdateData();
  EXPECT_FALSE(o->activeSelf());
  EXPECT_EQ(spawner->positioningParams.at(0).gameObjectBinding.get(), o);  // still bound

  // The avoid mask is cleared first, so that what follows is the ignore mask's doing alone.
  spawner->avoidMask = engine::LayerMask{0};
  spawner->ignoreMask = engine::LayerMask::of({8});
  spawner->UpdateData();
  EXPECT_TRUE(o->activeSelf());
  EXPECT_NEAR(o->transform().position().y, 0, 1e-4f);  // through the ledge onto the ground
}

TEST_F(Scatter, NothingBelowLeavesTheInstanceBoundAndOff) {
  // The ground is 40 wide around the origin, so at x = 1000 the ray finds nothing.
  spawner->transform().setPosition({1000, 10, 0});
  spawner->Generate();
  ASSERT_EQ(spawner->positioningParams.size(), 1u);
  engine::Object* o = spawner->positioningParams[0].gameObjectBinding.get();
  ASSERT_TRUE(o);
  EXPECT_FALSE(o->activeSelf());
}

TEST_F(Scatter, GenerateTwiceKeepsOnlyTheSecondLayoutsInstances) {
  spawner->density = 6;
  spawner->Generate();
  std::vector<engine::Object*> first;
  // These pointers are kept for comparison only; the objects behind them are gone once the frame
  // below has run, so they must not be followed.
  for (const auto& p : spawner->positioningParams) first.push_back(p.gameObjectBinding.get());
  spawner->density = 3;
  spawner->Generate();
  EXPECT_EQ(liveChildren(), 3);
  // Running a frame completes the pending destruction, after which the plain child count has to
  // agree with the live count above.
  e.frame(1.0 / 60);
  EXPECT_EQ(spawner->transform().childCount(), 3);
  for (const auto& p : spawner->positioningParams) {
    ASSERT_TRUE(p.gameObjectBinding);
    EXPECT_EQ(std::find(first.begin(), first.end(), p.gameObjectBinding.get()), first.end());
  }
}

TEST_F(Scatter, ReconciliationAfterChildrenWereChangedByHand) {
  spawner->density = 4;
  spawner->Generate();
  // One copy deleted by hand, one stranger added as a child.
  e.destroyImmediate(*spawner->positioningParams[1].gameObjectBinding.get());
  engine::Object& stranger = e.activeScene().createObject("Stranger");
  stranger.transform().setParent(&spawner->transform());
  spawner->UpdateData();
  // Three copies and the stranger already make four, so no new copy is needed.
  EXPECT_EQ(liveChildren(), 4);
  EXPECT_EQ(spawner->positioningParams[1].gameObjectBinding.get(),
            &stranger);  // a spare child is bound first
  for (const auto& p : spawner->positioningParams) EXPECT_TRUE(p.gameObjectBinding);

  // More children than records: the extras go.
  engine::Object& extra = e.activeScene().createObject("Extra");
  extra.transform().setParent(&spawner->transform());
  // Four records already have their objects, so the fifth child is the one to be removed.
  spawner->UpdateData();
  EXPECT_EQ(liveChildren(), 4);
  // Checked before a frame runs, while the reference to the object still holds.
  EXPECT_TRUE(extra.isDestroying());
}

TEST_F(Scatter, NoUsableTemplateBindsNothing) {
  // An empty prefab: the layout still makes its three records, but nothing can be copied for them,
  // and that must not fail.
  spawner->prefabs = {engine::Prefab()};
  spawner->density = 3;
  spawner->Generate();
  ASSERT_EQ(spawner->positioningParams.size(), 3u);
  for (const auto& p : spawner->positioningParams) EXPECT_FALSE(p.gameObjectBinding);
  EXPECT_EQ(liveChildren(), 0);
}

TEST_F(Scatter, ClearEmptiesRecordsAndChildren) {
  spawner->density = 3;
  spawner->Generate();
  spawner->Clear();
  EXPECT_TRUE(spawner->positioningParams.empty());
  // Live children are counted, since no frame has run to take the destroyed ones off the list.
  EXPECT_EQ(liveChildren(), 0);
}

}  // namespace
}  // namespace game
