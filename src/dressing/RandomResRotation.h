#pragma once
// Turns its object once, at start, by a random angle per axis within ± `randomRotation`
// degrees (x, then y, then z drawn from the global generator).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class RandomResRotation final : public engine::Component {
  ORE_COMPONENT(RandomResRotation)

 public:
  engine::Vec3 randomRotation{0};

  void onStarted() override;
};

}  // namespace game
