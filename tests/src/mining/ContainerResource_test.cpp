// Damage colours per hit; the break itself is covered by the deposit scenario.
#include "src/mining/ContainerResource.h"

#include <gtest/gtest.h>

#include "engine/gfx/MeshRenderer.h"
#include "support/EngineHarness.h"

namespace {

TEST(ContainerResource, ShowsTheColourOfTheRemainingHitsThenBreaks) {
  testing_support::EngineHarness e;
  engine::Object& o = e.activeScene().createObject("Deposit");
  auto& renderer = o.addComponent<engine::gfx::MeshRenderer>();
  auto& deposit = o.addComponent<game::ContainerResource>();
  const engine::Color red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1);
  deposit.damageCollect = 3;
  deposit._colorEffect = {red, green, blue};
  e.frame(1.0 / 60);

  // The count is lowered first and then used as the index: 3 becomes 2 and shows blue, then 1
  // green, then 0 red. The deposit survives at 0, and only the fourth hit destroys it.
  for (const engine::Color& expected : {blue, green, red}) {
    deposit.RemoveContainer();
    EXPECT_EQ(renderer.material()->color(), expected);
    EXPECT_FALSE(o.isDestroying());
  }
  EXPECT_EQ(deposit.damageCollect, 0);
  deposit.RemoveContainer();
  EXPECT_TRUE(o.isDestroying());
}

TEST(ContainerResource, AShortColourListIsReportedNotRead) {
  testing_support::EngineHarness e;
  engine::Object& o = e.activeScene().createObject("Deposit");
  o.addComponent<engine::gfx::MeshRenderer>();
  auto& deposit = o.addComponent<game::ContainerResource>();
  // The first hit leaves 4, an index far past the single colour given. The hit still counts and
  // the deposit stays.
  deposit.damageCollect = 5;
  deposit._colorEffect = {engine::Color(1, 0, 0)};
  e.frame(1.0 / 60);
  deposit.RemoveContainer();
  EXPECT_EQ(deposit.damageCollect, 4);
  EXPECT_FALSE(o.isDestroying());
}

}  // namespace
