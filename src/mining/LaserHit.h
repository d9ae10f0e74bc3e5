#pragma once
// A laser beam for objects that fire on their own: the beam of LazerCollision without
// energy and without fire orders. While its line renderer exists and it is not retired it
// casts every frame, moves the line and the impact effect, and lands one hit per
// `fireRate` seconds on the deposit under the beam, at no cost. It listens to no channel
// and raises none.
#include "engine/core/Component.h"
#include "src/mining/Beam.h"

namespace game {

class LaserHit final : public engine::Component, public Beam {
  ORE_COMPONENT(LaserHit)

 public:
  /// Switches the beam off for good.
  void DisablePrepare();

  void onStarted() override;
  void onFrame() override;
};

}  // namespace game
