#pragma once
// Spins its object about its own z axis by a fixed angle per physics step while `rotate`
// is set (so the speed in degrees per second depends on the physics rate).
#include "engine/core/Component.h"

namespace game {

class Rotator final : public engine::Component {
  ORE_COMPONENT(Rotator)

 public:
  /// Degrees per physics step.
  float rotationSpeed = 2;
  bool rotate = false;

  void onPhysicsStep() override;
};

}  // namespace game
