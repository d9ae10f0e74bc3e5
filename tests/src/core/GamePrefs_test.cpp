/*
 * Exercises the component that fills a preference store with starting values, the range-limited
 * read of a stored value, and the sum that stops at the 32-bit limits. The fixture works on the
 * store returned by engine::prefs(), so it clears that store before and after each test to keep
 * values from leaking between them. The seeding helper puts values in first, starts recording,
 * then creates the component in a scene, so what it returns is what the component wrote and in
 * which order. The read test works on the same store without creating the component.
 */
#include "src/core/GamePrefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "support/EngineHarness.h"

namespace game {
namespace {

using Values = std::vector<std::pair<std::string, std::int32_t>>;

// The thirteen fixed keys after seeding an empty store.
const Values kSeeded = {
    {"ACTIVE_LASER", 0},
    {"BASKETmax", 30},
    {"BUILD_Health", 0},
    {"BUILD_Upgrade", 0},
    {"COIN", 0},
    {"ENERGYmax", 100},
    {"FINISHcauntBASKET", 0},
    {"HEALTHmax", 100},
    {"LEVEL", 1},
    {"Price_BUILD_Health", 50},
    {"Price_BUILD_Upgrade", 50},
    {"SPEEDMoveMax", 1},
    {"STARTcauntBASKET", 0},
};

class GamePrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { store.clear(); }
  void TearDown() override {
    store.setWriteListener(nullptr);
    store.clear();
  }
  // Seeds as a scene does (the component's object being created) and returns the writes.
  Values seed(const Values& stored) {
    // These writes happen before the listener is attached, so the returned list holds only what
    // the component wrote.
    for (const auto& [k, v] : stored) store.setInt(k, v);
    Values writes;
    store.setWriteListener(
        [&](std::string_view k, std::int32_t v) { writes.emplace_back(std::string(k), v); });
    // The harness and its scene end with this function. The store lives on, so tests can inspect
    // the seeded values afterwards.
    testing_support::EngineHarness e;
    e.activeScene().createObject("Prefs").addComponent<GamePrefs>();
    // The listener captures the local list by reference and must be detached before that list goes
    // out of scope.
    store.setWriteListener(nullptr);
    return writes;
  }
  std::int32_t get(const char* key) const { return store.getInt(key); }

  engine::PrefsStore& store = engine::prefs();
};

TEST_F(GamePrefsTest, EmptyStoreGetsEveryDefaultInOrder) {
  const Values writes = seed({});
  EXPECT_EQ(writes, (Values{{"LEVEL", 1},
                            {"COIN", 0},
                            {"BASKETmax", 30},
                            {"HEALTHmax", 100},
                            {"SPEEDMoveMax", 1},
                            {"STARTcauntBASKET", 0},
                            {"FINISHcauntBASKET", 0},
                            {"ACTIVE_LASER", 0},
                            {"ENERGYmax", 100},
                            {"BUILD_Upgrade", 0},
                            {"BUILD_Health", 0},
                            {"Price_BUILD_Upgrade", 50},
                            {"Price_BUILD_Health", 50}}));
  // The check above fixes the order of the writes; this one fixes the final contents, which are
  // listed by key.
  EXPECT_EQ(store.all(), kSeeded);
}

// A key stored as 0 is treated like a missing one. That is why a stored COIN of 0 still produces a
// write of 0, and why a price of 0 goes back to 50 while BUILD_Upgrade, holding 1, is left alone.
TEST_F(GamePrefsTest, OnlyKeysReadingZeroAreWritten) {
  struct Case {
    const char* what;
    Values stored;
    Values writesOfStoredKeys;  // writes to the keys of `stored`, in order
    Values after;               // those keys after seeding
  };
  const Case cases[] = {
      {"COIN 0 stays 0", {{"COIN", 0}}, {{"COIN", 0}}, {{"COIN", 0}}},
      {"COIN 7 stays 7", {{"COIN", 7}}, {}, {{"COIN", 7}}},
      {"paid-off station owes 50 again and stays built",
       {{"Price_BUILD_Upgrade", 0}, {"BUILD_Upgrade", 1}},
       {{"Price_BUILD_Upgrade", 50}},
       {{"Price_BUILD_Upgrade", 50}, {"BUILD_Upgrade", 1}}},
      {"speed level 0 becomes 1", {{"SPEEDMoveMax", 0}}, {{"SPEEDMoveMax", 1}}, {{"SPEEDMoveMax", 1}}},
      {"stored values are never lowered or raised",
       {{"LEVEL", 16}, {"BASKETmax", 45}, {"ACTIVE_LASER", 2}, {"HEALTHmax", -3}},
       {},
       {{"LEVEL", 16}, {"BASKETmax", 45}, {"ACTIVE_LASER", 2}, {"HEALTHmax", -3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole test, not once per row, so values of the previous row would
    // otherwise count as stored.
    store.clear();
    Values writes;
    // Seeding also writes the fixed keys the row did not store, so only writes to the row's own
    // keys are kept. With COIN at 7 the other twelve keys are written and dropped here, which
    // leaves an empty list.
    for (const auto& w : seed(c.stored))
      for (const auto& [k, v] : c.stored)
        if (w.first == k) writes.push_back(w);
    EXPECT_EQ(writes, c.writesOfStoredKeys);
    for (const auto& [k, v] : c.after) EXPECT_EQ(get(k.c_str()), v) << k;
    // Every other fixed key got its default.
    EXPECT_EQ(store.all().size(), kSeeded.size());
  }
}

// Values out of their range (a damaged or edited store) are read within it, with one warning
// per key naming it; the store keeps what it holds.
TEST_F(GamePrefsTest, OutOfRangeValuesReadWithinRangeWithOneWarningPerKey) {
  struct Case {
    const char* key;
    std::int32_t stored, read;
  };
  // The first six rows are out of range and their order is the order of the expected warnings. The
  // last two must stay silent: 250 is above the default of 100 but within range, and the price key
  // is not one of the thirteen fixed keys.
  const Case cases[] = {
      {"ENERGYmax", INT32_MAX, 1000000},
      {"ACTIVE_LASER", 7, 3},
      {"LEVEL", 17, 16},
      {"STARTcauntBASKET", -3, 0},
      {"SPEEDMoveMax", 1000000, 100},
      {"COIN", -5, 0},
      {"HEALTHmax", 250, 250},
      {"SOME_BUTTON_PRICE_CAUNT", 99999, 99999},
  };
  std::vector<std::string> warnings;
  const int listener = engine::log::addListener([&](engine::log::Level level, std::string_view text) {
    if (level == engine::log::Level::Warning) warnings.emplace_back(text);
  });
  // The second pass stores and reads the same bad values again. Sixteen reads must still give six
  // warnings.
  for (int pass = 0; pass < 2; ++pass)
    for (const Case& c : cases) {
      store.setInt(c.key, c.stored);
      EXPECT_EQ(GamePrefs::Read(c.key), c.read) << c.key;
      EXPECT_EQ(store.getInt(c.key), c.stored) << c.key;
    }
  // LEVEL 17 above and -3 below both come from one bad store: the key warns once.
  store.setInt("LEVEL", -3);
  // The lower limit belongs to the key: LEVEL stops at 1, while COIN at -5 stops at 0.
  EXPECT_EQ(GamePrefs::Read("LEVEL"), 1);
  EXPECT_EQ(GamePrefs::Read("NEVER_WRITTEN"), 0);
  // The callback writes into the local vector, so it must be removed before this test returns.
  engine::log::removeListener(listener);
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "saved ENERGYmax 2147483647 is outside 0 to 1000000; the game reads 1000000",
                          "saved ACTIVE_LASER 7 is outside 0 to 3; the game reads 3",
                          "saved LEVEL 17 is outside 1 to 16; the game reads 16",
                          "saved STARTcauntBASKET -3 is outside 0 to 1000; the game reads 0",
                          "saved SPEEDMoveMax 1000000 is outside 0 to 100; the game reads 100",
                          "saved COIN -5 is outside 0 to 2147483647; the game reads 0",
                      }));
}

TEST(GamePrefsArithmetic, SumsSaturateAtThe32BitLimits) {
  struct Case {
    std::int32_t a, b, sum;
  };
  // INT32_MAX + 25 does not fit and stays at INT32_MAX; signed overflow would be undefined
  // behaviour in C++. INT32_MAX + INT32_MIN is -1, which fits, so it must come out exact.
  const Case cases[] = {
      {INT32_MAX, 25, INT32_MAX},
      {INT32_MIN, -1, INT32_MIN},
      {INT32_MAX, INT32_MIN, -1},
      {100, 25, 125},
      {-3, 1, -2},
  };
  for (const Case& c : cases) EXPECT_EQ(GamePrefs::SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

}  // namespace
}  // namespace game
