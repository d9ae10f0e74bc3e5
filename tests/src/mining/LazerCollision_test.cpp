// The laser's channel wiring and its material tiling (the scenario cases cover the energy
// tables and the beam's geometry).
#include "src/mining/LazerCollision.h"

#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "engine/gfx/LineRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "src/mining/ContainerResource.h"
#include "src/player/PlayerMove.h"
#include "src/ui/ButtonLaserUpgrade.h"
#include "src/ui/ButtonUpgrade.h"
#include "support/EngineHarness.h"

namespace {

// Builds a laser that is ready to fire. ENERGYmax is stored and physics installed before the laser
// is made, and the first frame runs only once its fields are set, so it starts with 50 energy. The
// preferences are cleared on both sides because they outlast each test.
struct LaserFixture : ::testing::Test {
  testing_support::EngineHarness e;
  engine::Object* laserObject = nullptr;
  game::LazerCollision* laser = nullptr;
  engine::gfx::LineRenderer* line = nullptr;

  LaserFixture() {
    engine::prefs().clear();
    engine::prefs().setInt("ENERGYmax", 50);
    engine::installPhysics(e);
    laserObject = &e.activeScene().createObject("Laser");
    line = &laserObject->addComponent<engine::gfx::LineRenderer>();
    laser = &laserObject->addComponent<game::LazerCollision>();
    laser->_forceLaser = 5;
    laser->fireRate = 0.1f;
    laser->MaxLength = 10;
    laser->MainTextureLength = 0.5f;
    laser->NoiseTextureLength = 2;
    // All bits set, so the beam can hit a collider on whatever layer it lies.
    laser->layerMask = engine::LayerMask{0xffffffffu};
    e.frame(1.0 / 60);
  }
  ~LaserFixture() override { engine::prefs().clear(); }
};

TEST_F(LaserFixture, StartsFullAndListensWhileEnabled) {
  EXPECT_EQ(laser->maxEnergy, 50);
  EXPECT_EQ(laser->_currentEnergy, 50);
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_FALSE(line->enabled());

  game::PlayerMove::OnPlayLazer.raise(true);
  EXPECT_TRUE(laser->_currentLazerPlay);
  EXPECT_TRUE(line->enabled());

  // Lowered by hand so that the refill can be seen; the same is done before the later events.
  laser->_currentEnergy = 7;
  game::PlayerMove::EnergyRestart.raise();
  EXPECT_EQ(laser->_currentEnergy, 50);

  // The upgrade reads the stored maximum again, so the laser refills to 70 instead of its old 50.
  // It also stops the beam that was playing.
  engine::prefs().setInt("ENERGYmax", 70);
  game::ButtonUpgrade::OnUpgrade.raise();
  EXPECT_EQ(laser->_currentEnergy, 70);
  EXPECT_FALSE(laser->_currentLazerPlay);

  laser->_currentEnergy = 1;
  game::ButtonLaserUpgrade::OnUpgradeLaser.raise();
  EXPECT_EQ(laser->_currentEnergy, 70);

  // A switched-off model keeps its state and hears nothing.
  laser->setEnabled(false);
  laser->_currentEnergy = 3;
  game::PlayerMove::OnPlayLazer.raise(true);
  game::PlayerMove::EnergyRestart.raise();
  game::ButtonUpgrade::OnUpgrade.raise();
  EXPECT_FALSE(laser->_currentLazerPlay);
  EXPECT_EQ(laser->_currentEnergy, 3);
}

TEST_F(LaserFixture, TilingFollowsTheBeamOneFrameLate) {
  engine::Object& wall = e.activeScene().createObject("Wall");
  // A box of size 1 centred at 4.5 reaches from 4 to 5, so the beam is 4 long.
  wall.transform().setPosition({0, 0, 4.5f});
  wall.addComponent<engine::BoxCollider>();  // near face at z = 4
  laser->PlayLazer(true);
  e.frame(1.0 / 60);
  // The tiling is beam length times texture length: 4 * 0.5 = 2 for the main texture and 4 * 2 = 8
  // for the noise.
  EXPECT_FLOAT_EQ(laser->Length.x, 2);
  EXPECT_FLOAT_EQ(laser->Length.z, 8);
  // This frame's tiling was written before the beam was measured.
  auto material = line->material();
  EXPECT_EQ(material->textureScale("_MainTex"), engine::Vec2(1, 1));
  e.frame(1.0 / 60);
  EXPECT_EQ(material->textureScale("_MainTex"), engine::Vec2(2, 1));
  EXPECT_EQ(material->textureScale("_Noise"), engine::Vec2(8, 1));
}

TEST_F(LaserFixture, AColliderWithoutADepositTakesNoHitAndCostsNothing) {
  engine::Object& wall = e.activeScene().createObject("Wall");
  wall.transform().setPosition({0, 0, 3});
  wall.addComponent<engine::BoxCollider>();
  laser->PlayLazer(true);
  // Half a second covers several shots at a fire rate of 0.1 s, so a cost for hitting a bare wall
  // would show.
  for (int i = 0; i < 30; ++i) e.frame(1.0 / 60);
  EXPECT_EQ(laser->_currentEnergy, 50);

  auto& deposit = wall.addComponent<game::ContainerResource>();
  // Far more hits than 50 energy can pay for at 5 each, so the deposit cannot break during the
  // test. The colour list is as long, giving every remaining count an entry.
  deposit.damageCollect = 100;
  deposit._colorEffect.assign(100, engine::Color());
  for (int i = 0; i < 30; ++i) e.frame(1.0 / 60);
  EXPECT_LT(laser->_currentEnergy, 50);
  // Each hit takes one from the deposit and 5, the laser's force, from the energy. With 35 energy
  // left, three hits were paid for and the deposit stands at 97.
  EXPECT_EQ(100 - deposit.damageCollect, (50 - laser->_currentEnergy) / 5);
}

}  // namespace
