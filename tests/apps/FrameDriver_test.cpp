// The fixed clock that runs headless play: its frames, its end and its statistics' pace.
#include "apps/oreisles/play/FrameDriver.h"

#include <gtest/gtest.h>

#include "apps/oreisles/common/Commands.h"
#include "support/EngineHarness.h"

namespace {

struct Clocked : ::testing::Test {
  Clocked() {
    ore::registerAllTypes();
    ore::installServices(engine, false);
    engine.setFlushHandler([this] { ++quits; });
  }
  testing_support::EngineHarness engine;
  int quits = 0;  // the store's flush: what telling the game to quit does last
};

// A budget of frames runs exactly that many steps of dt, then no frame at all, and tells
// the game to quit once it is spent, as closing a window does.
TEST_F(Clocked, RunsItsFramesThenTellsTheGameToQuit) {
  auto clock = ore::fixedClock(engine, 0.25, 3, false);
  ASSERT_TRUE(clock);
  EXPECT_FALSE(clock->draws());
  int turns = 0;
  clock->loop([&] {
    ++turns;
    return clock->frame();
  });
  EXPECT_EQ(turns, 4);
  EXPECT_EQ(engine.time().frameCount(), 3);
  EXPECT_DOUBLE_EQ(engine.time().realtime(), 0.75);
  EXPECT_EQ(quits, 1);
}

// Without a budget the clock runs until the caller stops; statistics fall due every 60th
// frame and at no other.
TEST_F(Clocked, RunsOnUntilStoppedWithStatisticsEverySixtyFrames) {
  auto clock = ore::fixedClock(engine, 1.0 / 30, 0, true);
  std::vector<long> due;
  long frames = 0;
  clock->loop([&] {
    EXPECT_TRUE(clock->frame());
    ++frames;
    if (clock->statsDue()) due.push_back(frames);
    return frames < 150;
  });
  EXPECT_EQ(engine.time().frameCount(), 150);
  EXPECT_EQ(due, (std::vector<long>{60, 120}));
  EXPECT_EQ(quits, 0);
}

}  // namespace
