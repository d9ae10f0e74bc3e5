/*
 * Keeps the energy account of the character's beam and switches its line and particles to match.
 * PlayLazer records the fire order and shows it; onFrame reads that record and casts; a landed
 * shot pays through ChangeEnergy. nullEnergy is the lock between them: once ChangeEnergy sets it,
 * neither casts nor fire orders get through until ActiveEnergy or RestartEnergy clears it.
 */
#include "src/mining/LazerCollision.h"

#include <algorithm>

#include "src/core/Progress.h"
#include "src/core/events/ButtonLaserUpgradeEvents.h"
#include "src/core/events/ButtonUpgradeEvents.h"
#include "src/core/events/PlayerMoveEvents.h"
#include "src/mining/LaserBeam.h"

namespace game {

ORE_DEFINE_COMPONENT(LazerCollision)

void LazerCollision::describe(engine::TypeBuilder<LazerCollision>& t) {
  t.field("_forceLaser", &LazerCollision::_forceLaser).tooltip("Energy cost of one landed shot");
  t.field("maxEnergy", &LazerCollision::maxEnergy);
  t.field("_currentEnergy", &LazerCollision::_currentEnergy);
  t.field("nullEnergy", &LazerCollision::nullEnergy);
  t.field("_currentLazerPlay", &LazerCollision::_currentLazerPlay);
  t.field("layerMask", &LazerCollision::layerMask).tooltip("Layers the beam can hit");
  t.field("fireRate", &LazerCollision::fireRate).tooltip("Seconds between landed shots");
  t.field("nextFire", &LazerCollision::nextFire);
  t.field("effectsParticle", &LazerCollision::effectsParticle);
  t.field("hitParticle", &LazerCollision::hitParticle);
  t.field("HitEffect", &LazerCollision::HitEffect);
  t.field("HitOffset", &LazerCollision::HitOffset);
  t.field("MaxLength", &LazerCollision::MaxLength).tooltip("Range of the beam in world units");
  t.field("Laser", &LazerCollision::Laser);
  t.field("MainTextureLength", &LazerCollision::MainTextureLength);
  t.field("NoiseTextureLength", &LazerCollision::NoiseTextureLength);
  t.field("Length", &LazerCollision::Length);
  t.field("LaserSaver", &LazerCollision::LaserSaver);
  t.field("UpdateSaver", &LazerCollision::UpdateSaver);
  t.field("Effects", &LazerCollision::Effects);
  t.field("Hit", &LazerCollision::Hit);
  t.op("ActiveEnergy", &LazerCollision::ActiveEnergy);
  t.op("PlayLazer", &LazerCollision::PlayLazer);
  t.op("ChangeEnergy", &LazerCollision::ChangeEnergy);
  t.op("RestartEnergy", &LazerCollision::RestartEnergy);
  t.op("DisablePrepare", &LazerCollision::DisablePrepare);
}

// Both upgrade channels lead to ActiveEnergy, so either kind of upgrade refills the laser and also
// drops the current fire order.
void LazerCollision::onEnabled() {
  subs_.add<&LazerCollision::ActiveEnergy>(ButtonUpgradeEvents::OnUpgrade, this);
  subs_.add<&LazerCollision::ActiveEnergy>(ButtonLaserUpgradeEvents::OnUpgradeLaser, this);
  subs_.add<&LazerCollision::RestartEnergy>(PlayerMoveEvents::EnergyRestart, this);
  subs_.add<&LazerCollision::PlayLazer>(PlayerMoveEvents::OnPlayLazer, this);
}

void LazerCollision::onDisabled() { subs_.clear(); }

void LazerCollision::onStarted() {
  // Runs ahead of ActiveEnergy, which switches the line and both particle systems and silently
  // skips those that are not set.
  beam::findParts(*this);
  ActiveEnergy();
}

void LazerCollision::ActiveEnergy() {
  maxEnergy = _currentEnergy = progress::energyMax();
  nullEnergy = false;
  // With the order dropped, onFrame does not cast until the next PlayLazer(true).
  _currentLazerPlay = false;
  lineOff();
  if (auto* ps = hitParticle.get()) ps->stop();
  if (auto* ps = effectsParticle.get()) ps->stop();
  EnergyNull.raise(false);
}

void LazerCollision::PlayLazer(bool lazerPlay) {
  // An empty laser answers an order to fire as it answers an order to stop.
  if (!lazerPlay || nullEnergy) {
    lineOff();
    stopAndClearParticles();
  } else {
    if (auto* line = Laser.get()) line->setEnabled(true);
    if (auto* ps = hitParticle.get()) ps->play();
    if (auto* ps = effectsParticle.get()) ps->play();
  }
  // Stored even when the laser is empty, so casting can resume as soon as nullEnergy is cleared;
  // the line itself is switched on by the next order.
  _currentLazerPlay = lazerPlay;
}

void LazerCollision::ChangeEnergy(std::int32_t value) {
  // The balance is tested before paying, not after. With 4 energy and a cost of 3, the first shot
  // leaves 1, the second is still accepted and leaves -2 (reported as 0), and the third shuts the
  // laser down without paying.
  if (_currentEnergy < 1 || nullEnergy) {
    nullEnergy = true;
    lineOff();
    stopAndClearParticles();
    EnergyNull.raise(true);
    return;
  }
  _currentEnergy -= value;
  // The energy may fall below 0, but -1 on this channel means "refilled": a shot that
  // ends below 0 reports 0, so the HUD never starts a recharge for an empty laser (and
  // shows the empty hint).
  EnergyChanqed.raise(std::max<std::int32_t>(_currentEnergy, 0));
  EnergyNull.raise(false);
}

void LazerCollision::RestartEnergy() {
  if (_currentEnergy >= progress::energyMax()) return;
  nullEnergy = false;
  EnergyChanqed.raise(-1);
  EnergyNull.raise(false);
  // Written after both channels are raised. maxEnergy is not touched here and keeps the value of
  // the last ActiveEnergy.
  _currentEnergy = progress::energyMax();
}

void LazerCollision::DisablePrepare() { beam::retire(*this); }

void LazerCollision::onFrame() {
  // Stands before the gate below, so the tiling is updated even while the laser is not firing.
  beam::applyTiling(*this);
  if (!Laser || UpdateSaver || nullEnergy || !_currentLazerPlay) return;
  beam::cast(*this, [this](ContainerResource& deposit) {
    deposit.RemoveContainer();
    ChangeEnergy(_forceLaser);
  });
}

void LazerCollision::lineOff() {
  if (auto* line = Laser.get()) line->setEnabled(false);
}

// Both systems are stopped before they are cleared, so that neither is still emitting when its
// particles are removed.
void LazerCollision::stopAndClearParticles() {
  auto* hit = hitParticle.get();
  auto* effects = effectsParticle.get();
  if (hit) hit->stop();
  if (effects) effects->stop();
  if (hit) hit->clear();
  if (effects) effects->clear();
}

}  // namespace game
