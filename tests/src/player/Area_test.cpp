/*
 * Checks how a pile hands its pieces to the player and recolours itself as it shrinks. The fixture
 * builds a white pile with four child pieces and three colours, and frames of fixed length carry
 * the handover forward. Transfer() starts it, after which the pile's count, its colour and the
 * player's list have to change together. A second test runs the same call with no player in the
 * scene and expects nothing to move.
 */
#include "src/player/Area.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/Material.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/tween/TweenManager.h"
#include "src/player/Player.h"
#include "support/EngineHarness.h"

namespace game {
namespace {

const engine::Color kOne{1, 0, 0, 1}, kTwo{0, 1, 0, 1}, kThree{0, 0, 1, 1};

class AreaTest : public ::testing::Test {
 protected:
  AreaTest() {
    e.addService<engine::tween::TweenManager>(e);
    engine::Object& o = e.activeScene().createObject("Pile");
    o.setTag("Fill");
    renderer = &o.addComponent<engine::gfx::MeshRenderer>();
    // White is none of the three pile colours, so an untouched pile can be told from a recoloured
    // one.
    renderer->material()->setColor({1, 1, 1, 1});
    for (int k = 0; k < 4; ++k)
      pieces.push_back(&e.activeScene().createObject("Piece", &o.transform()).transform());
    area = &o.addComponent<Area>();
    for (engine::Transform* p : pieces) area->collectibles.emplace_back(p);
    area->_colorEffect = {kOne, kTwo, kThree};
  }
  // Frames of 1/60 s until `seconds` of game time have passed.
  void run(double seconds) {
    // Rounds to whole frames: 0.15 s is 9 frames and 0.05 s is 3.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) e.frame(1.0 / 60);
  }
  engine::Color color() const { return renderer->material()->color(); }

  testing_support::EngineHarness e;
  engine::gfx::MeshRenderer* renderer = nullptr;
  std::vector<engine::Transform*> pieces;
  Area* area = nullptr;
};

TEST_F(AreaTest, APileTakesTheColoursOfItsLastThreePiecesAndGoesWhenEmpty) {
  Player& player = e.activeScene().createObject("Collector").addComponent<Player>();
  // Lets the pile start up and take its count from its four pieces before the transfer.
  run(0.05);
  ASSERT_EQ(area->damageCollect, 4);

  area->Transfer();
  // Handed over one every 0.15 s, last first: 3, 2, 1 left show entries 2, 1, 0.
  EXPECT_EQ(area->damageCollect, 3);
  // The first piece goes over inside Transfer() itself, with no frame run. Three pieces are left,
  // so the last colour shows.
  EXPECT_EQ(color(), kThree);
  ASSERT_EQ(player.collectibles.size(), 1u);
  EXPECT_EQ(player.collectibles[0].get(), pieces[3]);
  run(0.15);
  EXPECT_EQ(area->damageCollect, 2);
  EXPECT_EQ(color(), kTwo);
  run(0.15);
  EXPECT_EQ(area->damageCollect, 1);
  EXPECT_EQ(color(), kOne);
  // The pile is destroyed along with its Area, so `area` must not be used after the next run. This
  // reference turns false once the object is gone.
  const engine::Ref<engine::Object> pile(&area->object());
  run(0.15);
  EXPECT_FALSE(pile);
  // The pieces began as children of the pile, yet all four have to outlive it in the player's
  // list.
  ASSERT_EQ(player.collectibles.size(), 4u);
  EXPECT_EQ(player.collectibles[3].get(), pieces[0]);
  EXPECT_FLOAT_EQ(pieces[0]->localPosition().y, 1.5f);
}

TEST_F(AreaTest, WithoutAPlayerThePileKeepsItsPieces) {
  run(0.05);
  area->Transfer();
  // Long enough for several handovers at 0.15 s each, had there been anyone to take the pieces.
  run(0.5);
  EXPECT_EQ(area->damageCollect, 4);
  EXPECT_EQ(area->collectibles.size(), 4u);
  EXPECT_EQ(color(), engine::Color(1, 1, 1, 1));
}

}  // namespace
}  // namespace game
