#pragma once
// The character's laser: a two-point beam from the muzzle straight ahead that lands at most
// one hit per `fireRate` seconds on the deposit under it, paying `_forceLaser` energy per
// landed shot.
//
// - The laser does not aim: it follows the fire order of the targeting (`OnPlayLazer`),
//   received every physics step while the component is enabled. Only the enabled laser
//   model listens, so all energy state belongs to it.
// - A landed shot deals its hit first, then pays: with the energy at 0 or less the shot
//   still hits, then the laser shuts down (`nullEnergy`) and reports `EnergyNull(true)`.
//   Energy may therefore end below 0; `EnergyChanqed` then reports 0, because -1 on that
//   channel means "refilled".
// - An energy pad (`EnergyRestart`) refills a laser below the maximum; an upgrade
//   announcement (`OnUpgrade`, `OnUpgradeLaser`) re-activates it at the new "ENERGYmax".
// - The beam's material has the textures "_MainTex" and "_Noise"; their tiling follows the
//   beam length, written one frame late (the values of the previous frame).
// - `DisablePrepare` retires the beam for good: the line is no longer moved and no shot
//   lands; fire orders still switch the line and the two particle systems.
#include <cstdint>

#include "engine/core/Component.h"
#include "src/core/events/LazerCollisionEvents.h"
#include "src/mining/Beam.h"

namespace engine::gfx {
class ParticleSystem;
}

namespace game {

class LazerCollision final : public engine::Component, public LazerCollisionEvents, public Beam {
  ORE_COMPONENT(LazerCollision)

 public:
  // Its channels (`LazerCollision::<name>`) are inherited from LazerCollisionEvents.

  /// Energy cost of one landed shot.
  std::int32_t _forceLaser = 0;
  /// The maximum energy taken at activation.
  std::int32_t maxEnergy = 0;
  std::int32_t _currentEnergy = 0;
  /// True while the laser is shut down for lack of energy.
  bool nullEnergy = false;
  /// The last fire order received.
  bool _currentLazerPlay = false;
  /// Muzzle and impact particles, played and stopped with the fire order.
  engine::Ref<engine::gfx::ParticleSystem> effectsParticle;
  engine::Ref<engine::gfx::ParticleSystem> hitParticle;

  /// Energy to "ENERGYmax", the beam off, `EnergyNull(false)`.
  void ActiveEnergy();
  /// The fire order: the beam and its particles on (with energy) or off and cleared.
  void PlayLazer(bool lazerPlay);
  /// The cost of one landed shot.
  void ChangeEnergy(std::int32_t value);
  /// Refill at an energy pad; nothing at all when the energy is not below the maximum.
  void RestartEnergy();
  /// Switches the beam off for good.
  void DisablePrepare();

  void onEnabled() override;
  void onDisabled() override;
  void onStarted() override;
  void onFrame() override;

 private:
  Subscriptions subs_;
  void lineOff();
  void stopAndClearParticles();
};

}  // namespace game
