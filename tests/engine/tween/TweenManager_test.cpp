/*
 * Drives tweens through whole engine frames and compares the transforms and colours they write
 * with values worked out by hand. A tween's first update counts as time 0, so n frames of 0.1 s
 * after a start bring it to (n - 1) * 0.1 s, and the frame counts below rest on that. The cases
 * cover the curves, replacing and killing, the order of completion callbacks, targets destroyed
 * midway, and large numbers of tweens. The fixture adds the manager as a service, which the free
 * functions such as move and punchScale need in order to do anything.
 */
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "support/EngineHarness.h"

using namespace engine;
using namespace engine::tween;

namespace {

struct TweenTest : ::testing::Test {
  // Member order is construction order: the harness must exist before the manager and the piece
  // that are made from it.
  testing_support::EngineHarness e;
  TweenManager& tweens = e.addService<TweenManager>(e);
  Object& piece = e.activeScene().createObject("Piece");
  Transform& t = piece.transform();

  void frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) e.frame(dt);
  }
};

void expectNear(Vec3 got, Vec3 want, float eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

}  // namespace

TEST(Eases, StartAtZeroEndAtOneAndKeepTheirShape) {
  // Walks the enum's name table, so an ease added there is checked without touching this test.
  for (const auto& [name, ease] : EnumNames<Ease>::values) {
    EXPECT_FLOAT_EQ(evaluate(ease, 0), 0) << name;
    EXPECT_FLOAT_EQ(evaluate(ease, 1), 1) << name;
  }
  // InOutQuad is 2 * 0.25 * 0.25 = 0.125 in its first half and mirrors that in the second: 1 -
  // 0.125 = 0.875. OutBack passes 1 before it settles. The last two rows show that times outside 0
  // to 1 are clamped.
  struct Case {
    Ease ease;
    float t, want;
  } cases[] = {{Ease::Linear, 0.3f, 0.3f},
               {Ease::InQuad, 0.5f, 0.25f},
               {Ease::OutQuad, 0.5f, 0.75f},
               {Ease::InOutQuad, 0.25f, 0.125f},
               {Ease::InOutQuad, 0.75f, 0.875f},
               {Ease::OutBack, 0.5f, 1.0876975f},
               {Ease::OutQuad, 2, 1},
               {Ease::InQuad, -1, 0}};
  for (const Case& c : cases) EXPECT_NEAR(evaluate(c.ease, c.t), c.want, 1e-5f);
}

// The throw of a piece onto the delivery area: a jump 3 high, one hop, 1 s, ease-out quad.
// The first update (frame 1) is time 0; each further frame adds 0.1 s.
TEST_F(TweenTest, AnEaseOutJumpFollowsItsCurve) {
  bool done = false;
  tweens.jump(t, {10, 0, 4}, 3, 1, 1.0f).ease(Ease::OutQuad).onComplete([&] { done = true; });
  struct Sample {
    int frame;
    float elapsed;
  } samples[] = {{1, 0}, {3, 0.2f}, {6, 0.5f}, {9, 0.8f}};
  int at = 0;
  for (const Sample& s : samples) {
    // Samples name absolute frames, so only the frames since the last sample are run.
    frames(s.frame - at);
    at = s.frame;
    // At 0.5 s, p is 1 - 0.25 = 0.75, which puts the piece at x 7.5, z 3 and height 3 * 4 * 0.75 *
    // 0.25 = 2.25.
    const float p = 1 - (1 - s.elapsed) * (1 - s.elapsed);
    SCOPED_TRACE(s.elapsed);
    expectNear(t.position(), {10 * p, 3 * 4 * p * (1 - p), 4 * p});
    EXPECT_FALSE(done);
  }
  frames(2);  // elapsed 1.0: landed
  expectNear(t.position(), {10, 0, 4});
  EXPECT_TRUE(done);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, SeveralHopsAndSnapping) {
  // Height 2, two hops in 1 s, snapped to whole numbers. Each hop takes 0.5 s, so at 0.2 s the
  // height is 2 * 4 * 0.4 * 0.6 = 1.92.
  tweens.jump(t, {8, 0, 0}, 2, 2, 1.0f, true).ease(Ease::Linear);
  frames(1 + 2);                        // elapsed 0.2: 40 % of the way through the first hop
  expectNear(t.position(), {2, 2, 0});  // (1.6, 1.92) snapped
  frames(3);                            // 0.5: between the hops, on the ground
  expectNear(t.position(), {4, 0, 0});
}

TEST_F(TweenTest, AZeroLengthTweenArrivesAtTheNextUpdate) {
  Object& basket = e.activeScene().createObject("Basket");
  // Both are still at the origin, so the local position is zero after parenting; moving the basket
  // then carries the piece along.
  t.setParent(&basket.transform());
  basket.transform().setPosition({5, 0, 0});
  bool done = false;
  tweens.localMove(t, {0, 1.2f, -0.4f}, 0).onComplete([&] { done = true; });
  // Starting a tween writes nothing, even with a duration of 0; the value and the callback come
  // with the update.
  expectNear(t.localPosition(), {0, 0, 0});
  EXPECT_FALSE(done);
  e.frame(1.0 / 60);
  expectNear(t.localPosition(), {0, 1.2f, -0.4f});
  expectNear(t.position(), {5, 1.2f, -0.4f});
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, ANewTweenOnThePropertyReplacesTheRunningOne) {
  std::vector<std::string> done;
  tweens.move(t, {10, 0, 0}, 1).ease(Ease::Linear).onComplete([&] { done.push_back("first"); });
  auto grow =
      tweens.scale(t, {2, 2, 2}, 0.5f).ease(Ease::Linear).onComplete([&] { done.push_back("scale"); });
  frames(6);  // 0.5 s
  expectNear(t.position(), {5, 0, 0});
  // A local move is the same property as a move: it takes over from (5, 0, 0).
  tweens.localMove(t, {5, 10, 0}, 1).ease(Ease::Linear).onComplete([&] { done.push_back("second"); });
  EXPECT_EQ(tweens.activeCount(), 1u);  // the scale finished this frame; the first move was replaced
  // The new tween has its own time 0, so six frames bring it to 0.5 s, halfway from y 0 to 10.
  frames(6);
  expectNear(t.position(), {5, 5, 0});
  frames(5);
  expectNear(t.position(), {5, 10, 0});
  // A replaced tween does not report completion, so "first" is missing.
  EXPECT_EQ(done, (std::vector<std::string>{"scale", "second"}));
  EXPECT_FALSE(grow.active());
}

// A piece's colour fade restarted every physics step: one tween, never a pile.
TEST_F(TweenTest, AColourTweenRestartedEveryStepDoesNotPileUp) {
  Color colour{1, 1, 1, 1};
  int material = 0;  // stands for the material whose colour it is
  // Each call makes new getter and setter closures, so a restart can be recognised only by the
  // owner and the key address, which stay the same.
  auto target = [&] {
    return ColorTarget::of(
        piece, &material, [&] { return colour; }, [&](const Color& c) { colour = c; });
  };
  for (int step = 0; step < 50; ++step) {
    tweens.color(target(), {0, 0, 1, 1}, 0.5f).ease(Ease::Linear);
    e.frame(0.02);
    EXPECT_EQ(tweens.activeCount(), 1u);
  }
  // 30 frames of 0.02 s are 0.6 s, enough for the last restart to run its 0.5 s.
  for (int i = 0; i < 30; ++i) e.frame(0.02);
  EXPECT_EQ(colour, Color(0, 0, 1, 1));
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, CompletionsRunInStartOrderAndStartedTweensWaitForTheNextStep) {
  Object& b = e.activeScene().createObject("B");
  Object& c = e.activeScene().createObject("C");
  std::vector<std::string> order;
  // Started as C, piece, B, which is neither the order the objects were made in nor the alphabet,
  // so only start order gives the expected list.
  tweens.move(c.transform(), {1, 0, 0}, 0.2f).onComplete([&] { order.push_back("c"); });
  tweens.move(t, {1, 0, 0}, 0.2f).onComplete([&] {
    order.push_back("a");
    // Although its length is 0, this tween waits for the next frame: the scale is still 1 after
    // the third frame and 0 after the fourth.
    tweens.scale(t, {0, 0, 0}, 0).onComplete([&] { order.push_back("a2"); });
  });
  tweens.move(b.transform(), {1, 0, 0}, 0.2f).onComplete([&] { order.push_back("b"); });
  frames(3);
  EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "b"}));
  expectNear(t.localScale(), {1, 1, 1});
  frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "b", "a2"}));
  expectNear(t.localScale(), {0, 0, 0});
}

TEST_F(TweenTest, TweensDieWithTheirTarget) {
  bool done = false;
  Tween move = tweens.move(t, {1, 0, 0}, 1).onComplete([&] { done = true; });
  Color colour;
  int key = 0;
  Object& owner = e.activeScene().createObject("Owner");
  tweens.color(ColorTarget::of(
                   owner, &key, [&] { return colour; }, [&](const Color& c) { colour = c; }),
               {0, 0, 0, 1}, 1);
  frames(2);
  e.destroy(piece);
  e.destroy(owner);
  // Two seconds, twice the tweens' length, so one that outlived its target would have completed by
  // now.
  frames(20);
  EXPECT_FALSE(done);
  EXPECT_FALSE(move.active());
  EXPECT_EQ(tweens.activeCount(), 0u);
  move.ease(Ease::Linear).kill();  // a stale handle is harmless
}

TEST_F(TweenTest, KilledTweensStopWhereTheyAre) {
  bool done = false;
  Tween move = tweens.move(t, {10, 0, 0}, 1).ease(Ease::Linear).onComplete([&] { done = true; });
  frames(6);
  move.kill();
  // Long enough for the move to have finished had it still been running.
  frames(10);
  expectNear(t.position(), {5, 0, 0});
  EXPECT_FALSE(done);
  tweens.move(t, {0, 0, 0}, 1);
  tweens.scale(t, {2, 2, 2}, 1);
  // Returns how many tweens it stopped on the transform, here one for position and one for scale.
  EXPECT_EQ(tweens.kill(t), 2);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTimeStands) {
  e.time().setTimeScale(0);
  tweens.move(t, {1, 0, 0}, 0.5f).unscaled();
  Object& other = e.activeScene().createObject("Other");
  tweens.move(other.transform(), {1, 0, 0}, 0.5f);
  // 0.6 s of real time against tweens of 0.5 s: the unscaled one arrives, the other has not left
  // its start.
  frames(7);
  expectNear(t.position(), {1, 0, 0});
  expectNear(other.transform().position(), {0, 0, 0});
}

TEST(TweenShorthands, WithoutAManagerTheyDoNothing) {
  testing_support::EngineHarness e;
  Object& o = e.activeScene().createObject("Alone");
  // With a manager, a length of 0 would arrive on the next frame; without one, the handle is
  // inactive from the start.
  Tween h = move(o.transform(), {1, 0, 0}, 0);
  EXPECT_FALSE(h.active());
  e.frame(0.1);
  EXPECT_EQ(o.transform().position(), Vec3(0));
}

// Past the room made with the manager, slots are made as needed: every tween still runs to
// its end, the colour ones included.
TEST_F(TweenTest, MoreTweensAtOnceThanTheRoomMadeAhead) {
  constexpr int kCount = 600;
  std::vector<Object*> objects;
  // Sized once up front, because the tweens keep pointers to the elements and growth would move
  // them.
  std::vector<Color> colors(kCount, Color{0, 0, 0, 1});
  for (int i = 0; i < kCount; ++i) {
    objects.push_back(&e.activeScene().createObject("Piece" + std::to_string(i)));
    move(objects.back()->transform(), Vec3(static_cast<float>(i), 0, 0), 0.5f);
    Color* c = &colors[static_cast<size_t>(i)];
    color(ColorTarget::of(
              *objects.back(), c, [c] { return *c; }, [c](const Color& v) { *c = v; }),
          Color{1, 1, 1, 1}, 0.5f);
  }
  EXPECT_EQ(tweens.activeCount(), static_cast<size_t>(2 * kCount));
  // Eight frames reach 0.7 s, past the 0.5 s that each tween lasts.
  frames(8);
  EXPECT_EQ(tweens.activeCount(), 0u);
  for (int i = 0; i < kCount; i += 97) {
    expectNear(objects[static_cast<size_t>(i)]->transform().position(), Vec3(static_cast<float>(i), 0, 0));
    EXPECT_FLOAT_EQ(colors[static_cast<size_t>(i)].r, 1) << i;
  }
}

TEST_F(TweenTest, APunchSwellsToItsPeakAndSettlesBackOnItsRest) {
  t.setLocalScale({2, 2, 2});
  int done = 0;
  // The peak is rest times factor, 2 * 1.5 = 3, reached at 0.9 / 3 = 0.3 s. Completions are
  // counted rather than flagged, so a second call would show.
  punchScale(t, {2, 2, 2}, 1.5f, 0.9f, [&] { ++done; });
  frames(1);  // the first update is time 0
  frames(3);  // 0.3 s: the peak, a third of the way
  expectNear(t.localScale(), {3, 3, 3});
  frames(4);
  EXPECT_GT(t.localScale().x, 2.0f);
  EXPECT_EQ(done, 0);
  frames(3);
  expectNear(t.localScale(), {2, 2, 2});
  EXPECT_EQ(done, 1);
}
