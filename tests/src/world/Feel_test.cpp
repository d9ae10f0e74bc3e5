// The game's feel: the coin counter's count-up, the camera's shake, the basket's punch,
// the guard's sight fan, and the workshop's lowered prices. Each changes looks only; the tests check what is
// seen and that the game's own values and places are left as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Mesh.h"
#include "engine/core/MeshFilter.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "src/player/PlayerMove.h"
#include "src/world/BasketPunch.h"
#include "src/world/CameraShake.h"
#include "src/world/CoinCounter.h"
#include "src/world/Enemy.h"
#include "src/world/GuardLook.h"
#include "src/world/Workshop.h"

namespace game {
namespace {

// Steps the engine frame by frame and checks effects that change looks: each must show while it
// runs, then leave the text, scale or position it started from or was told to reach. The coin
// counter is called directly, the basket reacts to a raised event, and the guard's fan follows the
// guard's state on each frame. The workshop test is plain price arithmetic followed by a lookup in
// the scene. Fixed steps of a sixtieth of a second make the timings repeatable.
constexpr double kFrame = 1.0 / 60;

struct FeelTest : ::testing::Test {
  engine::Engine e;
  // Registered before a test creates its components, so that the tween service is there when they
  // animate.
  void SetUp() override { e.addService<engine::tween::TweenManager>(e); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.frame(kFrame);
  }
};

TEST_F(FeelTest, TheCoinCounterCountsUpToAGainBumpsAndShowsASpendAtOnce) {
  auto& o = e.activeScene().createObject("CoinText");
  auto& text = o.addComponent<engine::ui::Text>();
  auto& counter = o.addComponent<CoinCounter>();
  counter.show(10);
  EXPECT_EQ(text.text(), "10") << "the first balance is written at once";
  counter.show(40);
  frames(2);
  // Two frames into the count the text must lie strictly between the old and the new balance.
  const int early = std::stoi(text.text());
  EXPECT_GT(early, 10);
  EXPECT_LT(early, 40);
  EXPECT_GT(o.transform().localScale().x, 1.0f) << "a gain bumps the counter";
  // The cast drops a fraction of a frame; two more frames make sure the count has ended.
  frames(static_cast<int>(counter.countTime / kFrame) + 2);
  EXPECT_EQ(text.text(), "40");
  frames(static_cast<int>(counter.bumpTime / kFrame) + 2);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 1.0f) << "the bump settles back";
  // A lower balance skips the count-up, so the player sees at once what is left after paying.
  counter.show(15);
  EXPECT_EQ(text.text(), "15") << "a purchase shows at once";
  EXPECT_EQ(counter.shown(), 15);
}

TEST_F(FeelTest, AShakeMovesOnlyTheDrawnFrameAndTheCameraComesBackToItsPlace) {
  auto& cam = e.activeScene().createObject("Camera");
  cam.transform().setPosition({1, 17, -17});
  auto& shake = cam.addComponent<CameraShake>();
  frames(1);
  shake.Shake();
  bool moved = false;
  for (int i = 0; i < 30; ++i) {
    e.frame(kFrame);
    // Gathered over all the frames, since the offset in a single frame may happen to be zero.
    moved = moved || cam.transform().position() != engine::Vec3(1, 17, -17);
    // What a physics step or the next frame reads has no shake in it.
    shake.onPhysicsStep();
    // Compared exactly: even a rounding error left behind by each shake would add up and let the
    // camera drift.
    EXPECT_EQ(cam.transform().position(), engine::Vec3(1, 17, -17)) << "frame " << i;
  }
  EXPECT_TRUE(moved);
  // The offset has died away completely when the duration is over, so the end of a shake makes no
  // jump.
  EXPECT_EQ(shake.offsetAt(shake.duration), engine::Vec3(0));
  EXPECT_LE(glm::length(shake.offsetAt(0.01f)), shake.amplitude * 1.3f);
}

TEST_F(FeelTest, TheBasketPunchesWhenItGrowsAndSettlesBack) {
  auto& basket = e.activeScene().createObject("Basket");
  basket.transform().setLocalScale({2, 2, 2});
  basket.addComponent<BasketPunch>();
  frames(1);
  struct Case {
    int count;
    bool punches;
  } cases[] = {{1, true}, {2, true}, {2, false}, {0, false}, {1, true}};
  // The rows build on each other, as a punch depends on the count before it. 2 after 2 and 0 after
  // 2 are no growth; the last 1 punches again because the basket was emptied to 0 first.
  for (const Case& c : cases) {
    PlayerMove::BasketChanqed.raise(c.count);
    // Three frames land in the middle of the punch; the twenty further down, a third of a second,
    // let it settle.
    frames(3);
    EXPECT_EQ(basket.transform().localScale().x > 2.0f, c.punches) << "count " << c.count;
    frames(20);
    EXPECT_FLOAT_EQ(basket.transform().localScale().x, 2.0f) << "count " << c.count;
  }
}

TEST(GuardLookTest, TheFanSpansTheViewAngleFacingUp) {
  for (float angle : {100.0f, 60.0f, 180.0f}) {
    const auto mesh = GuardLook::fanMesh(angle, 12);
    ASSERT_EQ(mesh->triangleCount(), 12u);
    // The first and last points of the rim. Their dot product is the cosine of the fan's angle as
    // long as both are one unit from the centre.
    const engine::Vec3 left = mesh->positions[1], right = mesh->positions.back();
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(left, right))), angle, 0.01) << angle;
    EXPECT_NEAR(left.x, -right.x, 1e-5) << "symmetric about forward";
    for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
      const engine::Vec3 a = mesh->positions[mesh->indices[i]], b = mesh->positions[mesh->indices[i + 1]],
                         c = mesh->positions[mesh->indices[i + 2]];
      // The winding order of the corners decides which way a triangle faces; an upward normal
      // makes the fan visible from above.
      EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "front face up, angle " << angle;
    }
  }
}

TEST(GuardLookTest, TheFanTakesTheGuardsReachAndTurnsWarmOnlyWhileTheGuardNotices) {
  engine::Engine e;
  auto& guardObject = e.activeScene().createObject("Guard");
  auto& guard = guardObject.addComponent<Enemy>();
  guard.ViewDistance = 8;
  guard.DetectionDistance = 3;
  guard.agentTransform = &guardObject.transform();
  auto& figure = e.activeScene().createObject("Figure");
  // The look sits on the figure while the Enemy sits on the figure's parent, and the fan hangs
  // below both.
  figure.transform().setParent(&guardObject.transform(), false);
  auto& fanObject = e.activeScene().createObject("Sight");
  fanObject.transform().setParent(&figure.transform(), false);
  fanObject.addComponent<engine::MeshFilter>();
  auto& fan = fanObject.addComponent<engine::gfx::MeshRenderer>();
  auto& look = figure.addComponent<GuardLook>();
  look.sight = &fan;
  auto& miner = e.activeScene().createObject("Miner");
  // Beyond both the view distance of 8 and the detection distance of 3, so the guard starts calm.
  miner.transform().setPosition({0, 0, 20});
  guard.Target = &miner.transform();
  e.frame(kFrame);
  EXPECT_FALSE(guard.drawViewLines) << "the fan replaces the debug lines";
  // The mesh has a reach of one unit, so scaling it by the view distance gives it the guard's
  // reach.
  EXPECT_FLOAT_EQ(fanObject.transform().localScale().z, 8.0f);
  ASSERT_TRUE(fanObject.getComponent<engine::MeshFilter>()->mesh);
  EXPECT_EQ(fan.sharedMaterial()->color(), look.calmColor);
  miner.transform().setPosition({0, 0, 2});  // within the detection distance
  e.frame(kFrame);
  EXPECT_TRUE(guard.noticing());
  EXPECT_EQ(fan.sharedMaterial()->color(), look.alarmColor);
  miner.transform().setPosition({0, 0, 20});
  e.frame(kFrame);
  EXPECT_EQ(fan.sharedMaterial()->color(), look.calmColor);
}

TEST(WorkshopTest, LowersAPriceRoundingUpAndNeverToNothing) {
  struct Case {
    std::int32_t base, percent, charged;
  } cases[] = {{10, 20, 8}, {7, 20, 6}, {2600, 20, 2080}, {1, 90, 1}, {0, 20, 0}, {50, 0, 50}, {50, 200, 5}};
  for (const Case& c : cases)
    EXPECT_EQ(Workshop::discounted(c.base, c.percent), c.charged) << c.base << " less " << c.percent << " %";
  engine::Engine e;
  EXPECT_EQ(Workshop::price(e, 100), 100) << "no workshop stands";
  auto& built = e.activeScene().createObject("Workshop");
  built.addComponent<Workshop>().discountPercent = 25;
  EXPECT_EQ(Workshop::price(e, 100), 75);
  // The component still exists with its 25 percent, but an inactive object must not count.
  built.setActive(false);
  EXPECT_EQ(Workshop::price(e, 100), 100) << "an unbuilt (hidden) station lowers nothing";
}

}  // namespace
}  // namespace game
