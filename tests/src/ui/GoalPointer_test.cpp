// What the goal pointer points at, by priority.
#include "src/ui/GoalPointer.h"

#include <gtest/gtest.h>

namespace {

using game::GoalPointer;
using Goal = GoalPointer::Goal;

// The needs don't form a simple ranking, so check the pairs before reordering any tests in choose:
// energy beats health, mined out beats energy, yet health beats mined out. A full load wins even
// with the other three set.
TEST(GoalPointer, ChoosesTheNextThingToDo) {
  struct Case {
    bool full, energyOut, healthLow, minedOut;
    Goal goal;
  } cases[] = {
      {false, false, false, false, Goal::None}, {true, false, false, false, Goal::Crate},
      {true, true, true, true, Goal::Crate},    {false, true, false, false, Goal::Energy},
      {false, true, true, false, Goal::Energy}, {false, false, true, false, Goal::Health},
      {false, false, false, true, Goal::Jump},  {false, true, false, true, Goal::Jump},
      {false, false, true, true, Goal::Health},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "full " << c.full << ", energy out " << c.energyOut << ", health low "
                                    << c.healthLow << ", mined out " << c.minedOut);
    EXPECT_EQ(GoalPointer::choose(c.full, c.energyOut, c.healthLow, c.minedOut), c.goal);
  }
  // EXPECT_STREQ compares characters, and a null pointer would not match "", so None must give a
  // real empty string.
  EXPECT_STREQ(GoalPointer::label(Goal::Crate), "CRATE");
  EXPECT_STREQ(GoalPointer::label(Goal::None), "");
}

}  // namespace
