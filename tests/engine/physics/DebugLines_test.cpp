/*
 * Checks how long debug lines stay in the list that current() returns: a line without a duration
 * goes after one frame, a timed one once its duration has passed.
 */
#include "engine/core/DebugLines.h"

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using DebugLinesTest = PhysicsFixture;

TEST_F(DebugLinesTest, OneFrameLinesGoAtFrameEndTimedOnesWhenTheirTimeIsOver) {
  auto& lines = engine::DebugLines::current();
  lines.clear();
  lines.drawLine({0, 0, 0}, {1, 0, 0}, engine::Color(1, 0, 0, 1));
  lines.drawRay({0, 0, 0}, {0, 2, 0}, engine::Color(0, 1, 0, 1), 0.5f);
  ASSERT_EQ(lines.lines().size(), 2u);
  // A ray is stored as a line ending at origin plus direction.
  EXPECT_EQ(lines.lines()[1].to, engine::Vec3(0, 2, 0));
  steps(1);
  ASSERT_EQ(lines.lines().size(), 1u);
  EXPECT_EQ(lines.lines()[0].color, engine::Color(0, 1, 0, 1));
  steps(25);  // 0.5 s
  EXPECT_TRUE(lines.lines().empty());
}

}  // namespace
}  // namespace physics_test
