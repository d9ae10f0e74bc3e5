// A lying piece stays put while the basket is full.
#include "src/mining/Collectibl.h"

#include <gtest/gtest.h>

#include "src/player/PlayerMove.h"
#include "support/EngineHarness.h"

namespace {

TEST(Collectibl, StaysWhileTheBasketIsFull) {
  testing_support::EngineHarness e;
  engine::Object& player = e.activeScene().createObject("Player");
  // The piece finds whom to fly to by this tag. The player stays at the origin, so a piece drawn
  // in from z = 2 must lose z.
  player.setTag("Player");
  engine::Object& piece = e.activeScene().createObject("Piece");
  piece.transform().setPosition({0, 0, 2});
  piece.addComponent<game::Collectibl>();

  // A static flag that outlives this engine; the test leaves it false for those after it.
  game::PlayerMove::fullBasket = true;
  for (int i = 0; i < 10; ++i) e.frame(0.02);
  EXPECT_EQ(piece.transform().position(), engine::Vec3(0, 0, 2));

  game::PlayerMove::fullBasket = false;
  e.frame(0.02);
  EXPECT_LT(piece.transform().position().z, 2);
}

}  // namespace
