/*
 * Covers the helpers that turn stored preferences into speeds, coin spending, purchase counts and
 * laser flags. The helpers keep their state in the store, so each test sets a key, calls a helper
 * and then compares the returned value, the stored value or the recorded writes. The fixture
 * records writes from the moment the store is cleared, including those the test makes itself.
 */
#include "src/core/Progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Prefs.h"

namespace game {
namespace {

using Writes = std::vector<std::pair<std::string, std::int32_t>>;

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.clear();
    store.setWriteListener(
        [this](std::string_view k, std::int32_t v) { writes.emplace_back(std::string(k), v); });
  }
  // The listener captures the fixture, so it is detached before the fixture is destroyed.
  void TearDown() override {
    store.setWriteListener(nullptr);
    store.clear();
  }
  engine::PrefsStore& store = engine::prefs();
  Writes writes;
};

// The derived speeds follow the stored level at once: nothing is cached between reads.
TEST_F(ProgressTest, SpeedsDeriveFromTheStoredLevelOnEveryRead) {
  struct Case {
    std::int32_t level;
    std::int32_t move, boosted;
    float turn, animation;
  };
  // Level 4 gives a move speed of 4 + 4 = 8, 9 after the upgrade, a turn speed of 4 + 7 = 11 and
  // an animation speed of 9 / 3.5. Level 0 follows the same sums and is not raised to 1 here.
  const Case cases[] = {
      {1, 5, 6, 8.0f, 6.0f / 3.5f}, {4, 8, 9, 11.0f, 9.0f / 3.5f}, {0, 4, 5, 7.0f, 5.0f / 3.5f}};
  for (const Case& c : cases) {
    store.setInt("SPEEDMoveMax", c.level);
    EXPECT_EQ(progress::speedLevel(), c.level);
    EXPECT_EQ(progress::moveSpeed(), c.move);
    EXPECT_EQ(progress::moveSpeedAfterUpgrade(), c.boosted);
    EXPECT_FLOAT_EQ(progress::turnSpeed(), c.turn);
    EXPECT_FLOAT_EQ(progress::animationSpeed(), c.animation);
  }
}

// A purchase takes its price only from a balance above 0, and may leave it below 0 (the
// stored value; it reads as 0).
TEST_F(ProgressTest, SpendTakesThePriceFromAPositiveBalanceOnly) {
  struct Case {
    std::int32_t balance, price, after;
    bool affordable;
    Writes writes;
  };
  const Case cases[] = {
      {100, 30, 70, true, {{"COIN", 70}}},
      {30, 30, 0, true, {{"COIN", 0}}},
      {10, 30, -20, false, {{"COIN", -20}}},
      {0, 30, 0, false, {}},
      {-5, 30, -5, false, {}},
  };
  for (const Case& c : cases) {
    store.clear();
    store.setInt("COIN", c.balance);
    // Setting the balance was recorded too, so it is dropped to leave only the writes of spend.
    writes.clear();
    EXPECT_EQ(progress::canAfford(c.price), c.affordable) << c.balance;
    // Spending does not depend on canAfford: with 10 coins and a price of 30 the answer is no, yet
    // the balance becomes -20. At 0 or below nothing is written at all.
    progress::spend(c.price);
    EXPECT_EQ(store.getInt("COIN"), c.after) << c.balance;
    EXPECT_EQ(writes, c.writes) << c.balance;
  }
}

TEST_F(ProgressTest, ButtonKeysAreBuiltFromTheButtonsName) {
  progress::setPurchaseCount("Basket", 3);
  progress::setLaserBought("Laser2", true);
  // The key was cleared and reads as 0, so raising it by 10 stores 0 + 10 = 10.
  progress::raiseStat("BASKETmax", 10);
  EXPECT_EQ(writes, (Writes{{"Basket_PRICE_CAUNT", 3}, {"Laser2", 1}, {"BASKETmax", 10}}));
  EXPECT_EQ(progress::purchaseCount("Basket"), 3);
  EXPECT_TRUE(progress::laserBought("Laser2"));
  EXPECT_FALSE(progress::laserBought("Laser3"));
  // A stored 2 also counts as bought, so the flag is not compared with exactly 1.
  store.setInt("Laser3", 2);
  EXPECT_TRUE(progress::laserBought("Laser3"));
}

}  // namespace
}  // namespace game
