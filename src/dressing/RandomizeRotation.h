#pragma once
// At start, turns its object (in world space) by random angles within ± randomRotationRange
// degrees per axis, drawn x, then y, then z.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class RandomizeRotation final : public engine::Component {
  ORE_COMPONENT(RandomizeRotation)

 public:
  engine::Vec3 randomRotationRange{0};

  void onStarted() override;

 private:
  void RandomizeByAxis(const engine::Vec3& range);
};

}  // namespace game
