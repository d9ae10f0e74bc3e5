// The snapshot the bot reads the game through: what it shows of a level and of the boot
// scene, and how it reads the HUD's labels (tests/apps/Autoplay_test.cpp checks its kept
// collider boxes over a level the bot plays).
#include "src/game/PlaySnapshot.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "src/core/Progress.h"
#include "src/game/GameManager.h"
#include "tests/src/content/GameContentFixture.h"

namespace {

using PlaySnapshotLevel = GameContentFixture;

// A level from an empty store: the character, the tagged places and the HUD as the game
// holds them.
TEST_F(PlaySnapshotLevel, ShowsTheLevelAsTheGameHoldsIt) {
  loadLevel(3);
  frames(300);
  ASSERT_TRUE(game::levelLoaded(e));
  game::PlaySnapshot v;
  game::PlaySnapshotTaker().take(e, v);
  ASSERT_TRUE(v.hasPlayer);
  EXPECT_EQ(v.level, game::progress::level());
  EXPECT_EQ(v.coins, game::progress::coins());
  EXPECT_EQ(game::savedProgress().coins, v.coins);
  EXPECT_EQ(v.deposits.size(), e.findAllWithTag("Container").size());
  EXPECT_FALSE(v.deposits.empty());
  EXPECT_TRUE(v.delivery && v.energyPad && v.healthPad && v.jump);
  for (const game::Place& p : v.pieces) EXPECT_TRUE(p.piece);
  auto* gm = e.findFirstActive<game::GameManager>();
  ASSERT_TRUE(gm && gm->basketText);
  EXPECT_TRUE(v.basket.known);
  EXPECT_EQ(v.basket.text, gm->basketText->text());
  EXPECT_TRUE(v.energy.known && v.health.known);
  EXPECT_TRUE(v.cameraHeight.has_value());
  EXPECT_FALSE(v.panelOpen);
  EXPECT_TRUE(v.offers.empty());
}

// The boot scene is no level: nobody to play, nothing to mine.
TEST_F(PlaySnapshotLevel, TheBootSceneIsNoLevel) {
  std::string err;
  ASSERT_TRUE(e.loadSceneNow(0, err)) << err;
  EXPECT_FALSE(game::levelLoaded(e));
  game::PlaySnapshot v;
  game::PlaySnapshotTaker().take(e, v);
  EXPECT_FALSE(v.hasPlayer);
  EXPECT_TRUE(v.deposits.empty() && v.pieces.empty() && v.offers.empty());
  EXPECT_FALSE(v.basket.known);
}

TEST(PlaySnapshotLabels, ReadsGaugesAndNumbers) {
  struct Case {
    const char* text;
    bool gauge;
    int value, max;
  };
  for (const Case& c : {Case{"3/10", true, 3, 10}, Case{"107/100", true, 107, 100},
                        Case{" 0/ 5 ", true, 0, 5}, Case{"FULL", false, 0, 0}, Case{"5/", false, 0, 0},
                        Case{"/5", false, 0, 0}, Case{"", false, 0, 0}, Case{"1/2/3", false, 0, 0}}) {
    game::Gauge g;
    EXPECT_EQ(game::parseGauge(c.text, g), c.gauge) << c.text;
    EXPECT_EQ(g.known, c.gauge) << c.text;
    if (c.gauge) {
      EXPECT_EQ(g.value, c.value) << c.text;
      EXPECT_EQ(g.max, c.max) << c.text;
      EXPECT_EQ(g.text, c.text);
    }
  }
  EXPECT_EQ(game::parseNumber(" 42 "), 42);
  EXPECT_EQ(game::parseNumber("-7"), -7);
  for (const char* text : {"MAX", " ", "-", "4x", "12345678901", "1 2"})
    EXPECT_EQ(game::parseNumber(text), std::nullopt) << text;
}

}  // namespace
