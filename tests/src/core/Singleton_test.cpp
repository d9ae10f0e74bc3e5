/*
 * Checks the cached lookup of the one player in a registry. A lookup that finds nothing must be
 * repeated on the next call, while a found player is kept until its object is destroyed, after
 * which the next one is found. Each test builds its own harness and changes the scene between
 * lookups to force these transitions.
 */
#include "src/core/Singleton.h"

#include <gtest/gtest.h>

#include "src/player/Player.h"
#include "src/player/PlayerMove.h"
#include "support/EngineHarness.h"

namespace game {
namespace {

TEST(SingletonPlayer, NoneWithoutAPlayerAndLooksAgainEveryCall) {
  testing_support::EngineHarness e;
  // A controller derives from Singleton<Player> but is not a Player.
  e.activeScene().createObject("Miner").addComponent<PlayerMove>();
  EXPECT_EQ(Player::Instance(e.registry()), nullptr);
  EXPECT_EQ(Player::Instance(e.registry()), nullptr);

  auto& second = e.activeScene().createObject("Collector").addComponent<Player>();
  EXPECT_EQ(Player::Instance(e.registry()), &second);
  // Instance is inherited from the shared base, so asking through the controller type gives the
  // same Player and not the controller.
  EXPECT_EQ(PlayerMove::Instance(e.registry()), &second);
}

TEST(SingletonPlayer, KeepsItsPlayerUntilItIsGoneThenFindsTheNext) {
  testing_support::EngineHarness e;
  auto& first = e.activeScene().createObject("First").addComponent<Player>();
  auto& second = e.activeScene().createObject("Second").addComponent<Player>();
  EXPECT_EQ(Player::Instance(e.registry()), &first);

  // Switched off but still there: the cached one is kept.
  first.object().setActive(false);
  // Being inactive does not count as being gone; a fresh search could have moved on to the second
  // player.
  EXPECT_EQ(Player::Instance(e.registry()), &first);

  e.activeScene().destroyImmediate(first.object());
  // The first player no longer exists here, so returning the cached pointer would hand out a
  // dangling one.
  EXPECT_EQ(Player::Instance(e.registry()), &second);

  e.activeScene().destroyImmediate(second.object());
  EXPECT_EQ(Player::Instance(e.registry()), nullptr);
}

}  // namespace
}  // namespace game
